/*
 * The cache keeps a bounded number of recently used objects alive itself and can still find others
 * as long as someone else holds them. That works because a cached object takes itself out on
 * destruction, which CachedThing imitates through g_cache. The fixture therefore sets that pointer
 * before any object exists.
 */
#include "engine/foundation/QLObjectCache.h"

#include "platform/foundation/NSObject.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace {

QLObjectCache<NSObject>* g_cache = nullptr;

// Leaves the cache under test when it dies, as fonts and font metrics do.
class CachedThing : public NSObject {
    QL_OBJECT(CachedThing, NSObject)
protected:
    CachedThing() = default;
    CachedThing(const CachedThing&) = default;

public:
    ~CachedThing() override
    {
        // This can run inside the cache's own clear or eviction, when the last reference is
        // dropped there.
        if (g_cache)
            g_cache->removeObject(this);
    }
};

class QLObjectCacheTest : public ::testing::Test {
protected:
    QLObjectCacheTest() { g_cache = &cache; }
    ~QLObjectCacheTest() override
    {
        // Clearing comes before the pointer is reset so that objects dying here can still remove
        // themselves.
        cache.clear();
        g_cache = nullptr;
    }

    // A new object in the cache under the key, held by nobody else.
    void addUnused(const std::string& key) { cache.setObjectForKey(make<CachedThing>(), key); }

    QLObjectCache<NSObject> cache {2};
};

} // namespace

TEST_F(QLObjectCacheTest, KeepsTheMostRecentlyUsedUpToItsBound)
{
    addUnused("a");
    addUnused("b");
    // The lookup counts as a use and makes "b" the oldest, so adding "c" pushes out "b".
    ASSERT_TRUE(cache.objectForKey("a"));
    addUnused("c");
    EXPECT_EQ(2u, cache.keptCount());
    EXPECT_TRUE(cache.objectForKey("a"));
    EXPECT_FALSE(cache.objectForKey("b"));
    EXPECT_TRUE(cache.objectForKey("c"));
}

TEST_F(QLObjectCacheTest, AnObjectInUseStaysFindablePastTheBound)
{
    Ref<NSObject> held = make<CachedThing>();
    cache.setObjectForKey(held, "held");
    addUnused("b");
    addUnused("c");
    EXPECT_EQ(2u, cache.keptCount());
    // Two newer objects filled the bound of two, so only the test's reference keeps this one
    // findable.
    EXPECT_EQ(held, cache.objectForKey("held"));
}

TEST_F(QLObjectCacheTest, ClearLetsGoOfWhatOnlyTheCacheKeeps)
{
    Ref<NSObject> held = make<CachedThing>();
    cache.setObjectForKey(held, "held");
    addUnused("unused");
    cache.clear();
    EXPECT_EQ(0u, cache.keptCount());
    EXPECT_FALSE(cache.objectForKey("unused"));
    EXPECT_EQ(held, cache.objectForKey("held"));
    // With this reference gone and the cache cleared again, the object dies and its entry goes
    // with it.
    held = nullptr;
    cache.clear();
    EXPECT_EQ(0u, cache.liveCount());
}

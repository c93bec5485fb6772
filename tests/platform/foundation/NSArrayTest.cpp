/*
 * Checks the immutable and mutable arrays: errors for bad indexes and nil, searching, editing,
 * ownership, sorting, copying and key lookup. Most tests build a short array, change or query it,
 * and compare the elements' descriptions in order. A special element class counts its live
 * instances and can empty the array that holds it, which shows when the array keeps and releases
 * its elements. Its counters are static and shared by two tests, each of which expects no instance
 * to be left at its end.
 */
#include "platform/foundation/NSArray.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <vector>

namespace {

// Compares by description, so the number 1 and the string "1" look the same here; only text and
// order are checked.
std::vector<std::string> texts(const NSArray& array)
{
    std::vector<std::string> out;
    for (const Ref<NSObject>& object : array)
        out.push_back(object->description()->UTF8String());
    return out;
}

Ref<NSMutableArray> numbers(std::initializer_list<int> values)
{
    auto array = NSMutableArray::array();
    for (int value : values)
        array->addObject(NSNumber::numberWithInt(value));
    return array;
}

// An element that empties the array holding it when told to, and counts instances.
class Detacher : public NSObject {
    QL_OBJECT(Detacher, NSObject)
protected:
    // Without an owner, detach() only counts the call, which suits the tests that just watch
    // lifetimes.
    explicit Detacher(NSMutableArray* owner = nullptr) : _owner(owner) { ++s_instances; }
    Detacher(const Detacher&) = default;

public:
    ~Detacher() override { --s_instances; }

    static void setUpClass(Class& record) { record.addMethod("detach", &Detacher::detach); }
    void detach()
    {
        // Counted first, because emptying the array may drop the last reference to this element;
        // no member is touched after that.
        ++s_calls;
        if (_owner)
            _owner->removeAllObjects();
    }

    static inline int s_instances = 0;
    static inline int s_calls = 0;

private:
    NSMutableArray* _owner; // not retained: the array owns this element
};

} // namespace

TEST(NSArrayTest, IndexErrorsNameTheBounds)
{
    Ref<NSArray> array = NSArray::arrayWithObjects({"a"_ns, "b"_ns, "c"_ns});
    EXPECT_RAISES(array->objectAtIndex(5), NSRangeException, "*** -[NSArray objectAtIndex:]: index 5 beyond bounds [0 .. 2]");
    // An empty array has no valid index to print, so its message is worded differently.
    EXPECT_RAISES(NSArray::array()->objectAtIndex(0), NSRangeException,
                  "*** -[NSArray objectAtIndex:]: index 0 beyond bounds for empty array");
    Ref<NSMutableArray> mutableArray = NSMutableArray::arrayWithArray(*array);
    EXPECT_RAISES(mutableArray->removeObjectAtIndex(3), NSRangeException,
                  "*** -[NSMutableArray removeObjectAtIndex:]: index 3 beyond bounds [0 .. 2]");
    // Inserting at the count appends, so the bounds run to 3 for three elements, one further than
    // for removal.
    EXPECT_RAISES(mutableArray->insertObject("x"_ns, 4), NSRangeException,
                  "*** -[NSMutableArray insertObject:atIndex:]: index 4 beyond bounds [0 .. 3]");
    EXPECT_RAISES(mutableArray->replaceObjectAtIndex(3, "x"_ns), NSRangeException);
    EXPECT_RAISES(mutableArray->exchangeObjectAtIndex(0, 3), NSRangeException);
    // Index 2 exists, but two elements from there would end at 4, past the count of 3.
    EXPECT_RAISES(array->subarrayWithRange(NSMakeRange(2, 2)), NSRangeException,
                  "*** -[NSArray subarrayWithRange:]: range {2, 2} extends beyond bounds [0 .. 2]");
    // The length is the largest NSUInteger, so adding the location 1 wraps round to 0. A check
    // that compared that sum with the count would let the range through.
    EXPECT_RAISES(mutableArray->removeObjectsInRange(NSMakeRange(1, NSUInteger(-1))), NSRangeException);
    EXPECT_RAISES(NSMutableArray::array()->removeLastObject(), NSRangeException);
    // The refused calls above must leave the array as it was.
    EXPECT_EQ(3u, mutableArray->count());
}

TEST(NSArrayTest, NilIsRefused)
{
    // The message gives the position of the nil within the list, here the second entry.
    EXPECT_RAISES(NSArray::arrayWithObjects({"a"_ns, nullptr}), NSInvalidArgumentException,
                  "*** -[NSArray initWithObjects:count:]: attempt to insert nil object from objects[1]");
    EXPECT_RAISES(NSArray::arrayWithObject(nullptr), NSInvalidArgumentException);
    EXPECT_RAISES(NSMutableArray::array()->addObject(nullptr), NSInvalidArgumentException,
                  "*** -[NSMutableArray addObject:]: object cannot be nil");
    // Index 0 is valid in both calls, so the nil object is the only ground for refusing.
    EXPECT_RAISES(numbers({1})->insertObject(nullptr, 0), NSInvalidArgumentException);
    EXPECT_RAISES(numbers({1})->replaceObjectAtIndex(0, nullptr), NSInvalidArgumentException);
}

TEST(NSArrayTest, SearchingByEqualityAndIdentity)
{
    Ref<NSNumber> one = NSNumber::numberWithInt(1);
    Ref<NSArray> array = NSArray::arrayWithObjects({"a"_ns, NSNumber::numberWithDouble(1.0), one});
    // The double 1.0 at index 1 equals the integer 1, so the search by equality stops there; the
    // search by identity goes on to index 2.
    EXPECT_EQ(1u, array->indexOfObject(one.get()));
    EXPECT_EQ(2u, array->indexOfObjectIdenticalTo(one.get()));
    EXPECT_EQ(0u, array->indexOfObject("a"_ns.get()));
    EXPECT_EQ(NSNotFound, array->indexOfObject("b"_ns.get()));
    // Searching for null is no error, it just finds nothing.
    EXPECT_EQ(NSNotFound, array->indexOfObject(nullptr));
    EXPECT_TRUE(array->containsObject(NSNumber::numberWithFloat(1.0f).get()));
    EXPECT_EQ(one.get(), array->lastObject().get());
    // The last object of an empty array is null, although removing it raises.
    EXPECT_EQ(nullptr, NSArray::array()->lastObject());
}

TEST(NSArrayTest, EditingAMutableArray)
{
    Ref<NSMutableArray> array = numbers({1, 2, 3, 2});
    // Removes each element equal to the argument, so both integer 2s go although a double was
    // passed.
    array->removeObject(NSNumber::numberWithDouble(2.0).get());
    EXPECT_EQ((std::vector<std::string> {"1", "3"}), texts(*array));
    // The array is both source and target. It must add just the two elements it had at the start,
    // and growing its storage must not disturb the reading: 1, 3 becomes 1, 3, 1, 3.
    array->addObjectsFromArray(*array);
    array->insertObject("x"_ns, 0);
    array->insertObject("end"_ns, array->count());
    EXPECT_EQ((std::vector<std::string> {"x", "1", "3", "1", "3", "end"}), texts(*array));
    // Both 3s go, not only the first one.
    array->removeObjectsInArray(*NSArray::arrayWithObjects({NSNumber::numberWithInt(3), "end"_ns}));
    EXPECT_EQ((std::vector<std::string> {"x", "1", "1"}), texts(*array));
    // From x, 1, 1 the exchange gives 1, 1, x, and the replacement then turns the middle element
    // into y.
    array->exchangeObjectAtIndex(0, 2);
    array->replaceObjectAtIndex(1, "y"_ns);
    EXPECT_EQ((std::vector<std::string> {"1", "y", "x"}), texts(*array));
    array->removeObjectsInRange(NSMakeRange(0, 2));
    array->removeLastObject();
    EXPECT_EQ(0u, array->count());
    array->setArray(*numbers({7, 8}));
    array->removeObjectAtIndex(0);
    EXPECT_EQ((std::vector<std::string> {"8"}), texts(*array));
}

TEST(NSArrayTest, RemovingAnObjectHeldOnlyByTheArray)
{
    Ref<NSMutableArray> array = NSMutableArray::array();
    array->addObject(make<Detacher>());
    array->addObject(make<Detacher>());
    EXPECT_EQ(2, Detacher::s_instances);
    // The argument points at the very element being removed, so the removal must not rely on that
    // pointer once the array has let go of it.
    array->removeObject(array->objectAtIndex(0).get());
    array->removeObjectIdenticalTo(array->objectAtIndex(0).get());
    EXPECT_EQ(0u, array->count());
    EXPECT_EQ(0, Detacher::s_instances);
}

TEST(NSArrayTest, ElementsMayEmptyTheArrayWhileMessaged)
{
    // The call counter keeps its value between tests, so it starts afresh here.
    Detacher::s_calls = 0;
    Ref<NSMutableArray> array = NSMutableArray::array();
    for (int i = 0; i < 3; ++i)
        array->addObject(make<Detacher>(array.get()));
    // The first element empties the array while the other two still wait for their message. All
    // three calls arrive only if the elements are kept alive apart from the array during the walk,
    // and the instance count of 0 afterwards shows that this hold has ended.
    array->makeObjectsPerformSelector(SEL("detach"));
    EXPECT_EQ(3, Detacher::s_calls);
    EXPECT_EQ(0u, array->count());
    EXPECT_EQ(0, Detacher::s_instances);
}

TEST(NSArrayTest, SortingIsStable)
{
    Ref<NSArray> array = NSArray::arrayWithObjects({"b2"_ns, "a1"_ns, "b1"_ns, "a2"_ns});
    // Only the first letter counts, so b2 and b1 compare as equal and must keep their order, b2
    // before b1, while both a entries move to the front.
    auto byFirstLetter = [](NSObject* a, NSObject* b) {
        unichar x = static_cast<NSString*>(a)->characterAtIndex(0);
        unichar y = static_cast<NSString*>(b)->characterAtIndex(0);
        return x < y ? NSOrderedAscending : (x > y ? NSOrderedDescending : NSOrderedSame);
    };
    EXPECT_EQ((std::vector<std::string> {"a1", "a2", "b2", "b1"}), texts(*array->sortedArrayUsingFunction(byFirstLetter)));
    Ref<NSMutableArray> mutableArray = NSMutableArray::arrayWithArray(*array);
    // This comparison takes the whole text, so b1 now comes before b2.
    mutableArray->sortUsingSelector(SEL("compare:"));
    EXPECT_EQ((std::vector<std::string> {"a1", "a2", "b1", "b2"}), texts(*mutableArray));
    // An unknown selector raises and leaves the order untouched, as the next check shows.
    EXPECT_RAISES(mutableArray->sortUsingSelector(SEL("noSuchComparison:")), NSInvalidArgumentException);
    EXPECT_EQ((std::vector<std::string> {"a1", "a2", "b1", "b2"}), texts(*mutableArray));
}

TEST(NSArrayTest, DerivedArraysAndJoining)
{
    Ref<NSArray> array = NSArray::arrayWithObjects({"a"_ns, NSNumber::numberWithInt(2)});
    EXPECT_EQ((std::vector<std::string> {"a", "2", "c"}), texts(*array->arrayByAddingObject("c"_ns)));
    EXPECT_EQ((std::vector<std::string> {"a", "2", "a", "2"}), texts(*array->arrayByAddingObjectsFromArray(*array)));
    EXPECT_EQ((std::vector<std::string> {"2"}), texts(*array->subarrayWithRange(NSMakeRange(1, 1))));
    EXPECT_EQ("a, 2", array->componentsJoinedByString(*", "_ns)->UTF8String());
    EXPECT_EQ("", NSArray::array()->componentsJoinedByString(*", "_ns)->UTF8String());
    // The calls above return new objects; the source still has its two elements.
    EXPECT_EQ(2u, array->count());
}

TEST(NSArrayTest, EqualityAndCopies)
{
    Ref<NSArray> array = NSArray::arrayWithObjects({"a"_ns, NSNumber::numberWithInt(1)});
    // The second array is mutable and holds a double where the first has an integer. Neither makes
    // them unequal, and equal arrays must also have equal hashes.
    Ref<NSMutableArray> mutableArray = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({"a"_ns, NSNumber::numberWithDouble(1)}));
    EXPECT_TRUE(array->isEqual(mutableArray.get()));
    EXPECT_EQ(array->hash(), mutableArray->hash());
    EXPECT_FALSE(array->isEqual("a"_ns.get()));
    // An immutable array cannot change, so its copy is the same object.
    EXPECT_EQ(array.get(), array->copy().get());

    // Copying a mutable array gives an immutable one of its own. Adding to the source and emptying
    // the mutable copy later must leave both the snapshot and the first array at two elements.
    Ref<NSObject> snapshot = mutableArray->copy();
    EXPECT_TRUE(snapshot->isMemberOfClass(NSArray::staticClass()));
    Ref<NSMutableArray> editable = ref_cast<NSMutableArray>(array->mutableCopy());
    ASSERT_TRUE(editable);
    mutableArray->addObject("b"_ns);
    editable->removeAllObjects();
    EXPECT_EQ(2u, ref_cast<NSArray>(snapshot)->count());
    EXPECT_EQ(2u, array->count());
    EXPECT_FALSE(array->isEqual(mutableArray.get()));
}

TEST(NSArrayTest, ValueForKeyMapsOverTheElements)
{
    auto row = [](int amount) { return NSDictionary::dictionaryWithKeysAndObjects({{"amount"_ns, NSNumber::numberWithInt(amount)}}); };
    Ref<NSArray> rows = NSArray::arrayWithObjects({row(1), NSNull::null(), NSArray::arrayWithObjects({row(2), row(3)})});

    auto amounts = ref_cast<NSArray>(rows->valueForKey("amount"));
    ASSERT_TRUE(amounts);
    // The result keeps one entry for each element: NSNull stays NSNull, and the nested array
    // answers with an array of its own, not flattened into the outer one.
    EXPECT_EQ((std::vector<std::string> {"1", "<null>", "(\n    2,\n    3\n)"}), texts(*amounts));
    EXPECT_EQ(0u, static_cast<NSArray&>(*NSArray::array()->valueForKey("amount")).count());
}

TEST(NSArrayTest, ValueForKeyOfAnArrayThatContainsItselfRaises)
{
    // The lookup descends into nested arrays, so an array inside itself would never come to an
    // end; the depth limit turns that into an exception.
    auto loop = NSMutableArray::array();
    loop->addObject(loop);
    EXPECT_RAISES(loop->valueForKey("amount"), NSGenericException,
                  "*** -[NSArray valueForKey:]: arrays nested deeper than 512 levels");
    // The array holds a reference to itself, so it has to be emptied or it would never be freed.
    loop->removeAllObjects();
}

/*
 * Posts notifications through centers and checks which observers are called, in what order and
 * with what data. Except for the check on the shared default center, the tests make their own
 * center, so no registration leaks from one to another. Observers are either closures keyed by the
 * address of a local variable, or a view whose method is found by selector. Callbacks write to a
 * log or keep the notification, and the test compares that record after posting.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include "platform/foundation/NSDictionary.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

// Observes through a registered method, as designer views do.
class NotificationTestView : public NSObject {
    QL_OBJECT(NotificationTestView, NSObject)
protected:
    NotificationTestView() = default;
    NotificationTestView(const NotificationTestView&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The string has to match the one passed to SEL, colon included, or the center could not
        // find the method by name.
        record.addMethod("shapeChanged:", &NotificationTestView::shapeChanged);
    }

    void shapeChanged(Ref<NSNotification> notification) { received.push_back(notification); }

    // Holding Refs keeps the notifications alive after the post returns, so the test can read
    // their names later.
    std::vector<Ref<NSNotification>> received;
};

} // namespace

TEST(NSNotificationCenterTest, DefaultCenterIsOneObject)
{
    EXPECT_EQ(NSNotificationCenter::defaultCenter().get(), NSNotificationCenter::defaultCenter().get());
}

TEST(NSNotificationCenterTest, NameAndObjectFiltersSelectNotifications)
{
    auto center = make<NSNotificationCenter>();
    auto shapeA = make<NSObject>();
    auto shapeB = make<NSObject>();
    std::vector<std::string> log;
    // Only the addresses of these ints matter, as observer identities; their values are never
    // read.
    int fromA = 0, anyChanged = 0, anything = 0;
    // A null name or object in a registration matches anything, so the three observers range from
    // narrowest to widest.
    center->addObserver(&fromA, [&](NSNotification&) { log.push_back("fromA"); }, "Changed"_ns.get(), shapeA.get());
    center->addObserver(&anyChanged, [&](NSNotification&) { log.push_back("anyChanged"); }, "Changed"_ns.get(),
                        nullptr);
    center->addObserver(&anything, [&](NSNotification& notification) { log.push_back(notification.name()->UTF8String()); },
                        nullptr, nullptr);

    // The post for shapeB skips fromA, the one for shapeA reaches all three, and "Moved" reaches
    // only the unfiltered observer: 2 + 3 + 1 = 6 entries, in order of registration within each
    // post.
    center->postNotificationName("Changed"_ns, shapeB);
    center->postNotificationName("Changed"_ns, shapeA);
    center->postNotificationName("Moved"_ns, shapeA);

    EXPECT_EQ((std::vector<std::string> {"anyChanged", "Changed", "fromA", "anyChanged", "Changed", "Moved"}), log);
}

TEST(NSNotificationCenterTest, DeliversObjectAndUserInfo)
{
    auto center = make<NSNotificationCenter>();
    auto manager = make<NSObject>();
    Ref<NSDictionary> info = NSDictionary::dictionaryWithKeysAndObjects({{"UndoingOrRedoing"_ns, "Undoing"_ns}});
    Ref<NSNotification> delivered;
    int observer = 0;
    // Taking a Ref to the notification lets it outlive the callback that received it by reference.
    center->addObserver(&observer, [&](NSNotification& notification) { delivered = &notification; },
                        "PrepareForUndo"_ns.get(), manager.get());

    center->postNotificationName("PrepareForUndo"_ns, manager, info);

    ASSERT_TRUE(delivered);
    EXPECT_EQ(manager.get(), delivered->object().get());
    EXPECT_EQ(info.get(), delivered->userInfo().get());
    EXPECT_TRUE(delivered->name()->isEqualToString("PrepareForUndo"));
}

TEST(NSNotificationCenterTest, TargetAndSelectorReceiveTheNotification)
{
    auto center = make<NSNotificationCenter>();
    auto view = make<NotificationTestView>();
    center->addObserver(view.get(), SEL("shapeChanged:"), "ShapeNeedsDisplay"_ns.get(), nullptr);

    center->postNotificationName("ShapeNeedsDisplay"_ns, nullptr);
    // The second post must not arrive, which is why one notification is expected below.
    center->removeObserver(view.get());
    center->postNotificationName("ShapeNeedsDisplay"_ns, nullptr);

    ASSERT_EQ(1u, view->received.size());
    EXPECT_TRUE(view->received[0]->name()->isEqualToString("ShapeNeedsDisplay"));
}

TEST(NSNotificationCenterTest, RemovalInsideACallbackTakesEffectAtOnce)
{
    auto center = make<NSNotificationCenter>();
    int first = 0, second = 0, third = 0;
    std::vector<std::string> log;
    center->addObserver(&first, [&](NSNotification&) {
        log.push_back("first");
        // The closure goes on using its captures after removing itself, so the center has to keep
        // a running callback alive until it returns.
        center->removeObserver(&first);
        center->removeObserver(&second);
        // An observer added during a post waits for the next one. The first Tick logs only
        // "first", the second only "third".
        center->addObserver(&third, [&](NSNotification&) { log.push_back("third"); }, nullptr, nullptr);
    }, nullptr, nullptr);
    center->addObserver(&second, [&](NSNotification&) { log.push_back("second"); }, nullptr, nullptr);

    center->postNotificationName("Tick"_ns, nullptr);
    center->postNotificationName("Tick"_ns, nullptr);

    EXPECT_EQ((std::vector<std::string> {"first", "third"}), log);
}

TEST(NSNotificationCenterTest, RemoveByNameKeepsOtherRegistrations)
{
    auto center = make<NSNotificationCenter>();
    auto manager = make<NSObject>();
    int observer = 0;
    std::vector<std::string> log;
    auto record = [&](NSNotification& notification) { log.push_back(notification.name()->UTF8String()); };
    center->addObserver(&observer, record, "WillUndo"_ns.get(), manager.get());
    center->addObserver(&observer, record, "DidUndo"_ns.get(), manager.get());

    // The null object is a wildcard here too: it removes the "WillUndo" registration although that
    // one was made for manager.
    center->removeObserver(&observer, "WillUndo"_ns.get(), nullptr);
    center->postNotificationName("WillUndo"_ns, manager);
    center->postNotificationName("DidUndo"_ns, manager);
    // With a null name the object alone selects, so "DidUndo" goes as well and its second post
    // leaves no entry.
    center->removeObserver(&observer, nullptr, manager.get());
    center->postNotificationName("DidUndo"_ns, manager);

    EXPECT_EQ((std::vector<std::string> {"DidUndo"}), log);
}

/*
 * Checks that NSInvocation records a target, a selector and arguments, sends them on invoke() and
 * keeps the return value. The messages go to InvocationTestTarget, whose methods are found through
 * the selectors registered in setUpClass. Its static instance count shows when objects are
 * released, and its static s_heldInvocation lets a message drop the very invocation that is
 * sending it. Both statics outlive a single test, so a test must leave the count at zero and the
 * held invocation empty.
 */
#include "platform/foundation/NSInvocation.h"

#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <vector>

namespace {

// The methods take a float with a double, an object, an int or nothing, so that different argument
// kinds and both void and int returns pass through the invocation.
class InvocationTestTarget : public NSObject {
    QL_OBJECT(InvocationTestTarget, NSObject)
protected:
    InvocationTestTarget() { ++s_instances; }
    InvocationTestTarget(const InvocationTestTarget&) = default;

public:
    static inline int s_instances = 0;
    // Dropped by the target while an invocation of it runs.
    static inline Ref<NSInvocation> s_heldInvocation;

    ~InvocationTestTarget() override { --s_instances; }

    // The selector strings have to match those passed to SEL() in the tests, with one colon for
    // each argument.
    static void setUpClass(Class& record)
    {
        record.addMethod("setOrigin:y:", &InvocationTestTarget::setOrigin);
        record.addMethod("setPartner:", &InvocationTestTarget::setPartner);
        record.addMethod("sumWith:", &InvocationTestTarget::sumWith);
        record.addMethod("dropHeldInvocation", &InvocationTestTarget::dropHeldInvocation);
    }

    void setOrigin(float x, double y)
    {
        _x = x;
        _y = y;
    }
    void setPartner(Ref<InvocationTestTarget> partner) { _partner = std::move(partner); }
    int sumWith(int other) const { return static_cast<int>(_x) + other; }
    // Clears what may be the last reference to the running invocation.
    void dropHeldInvocation() { s_heldInvocation = nullptr; }

    float x() const { return _x; }
    double y() const { return _y; }
    const Ref<InvocationTestTarget>& partner() const { return _partner; }

private:
    float _x = 0;
    double _y = 0;
    Ref<InvocationTestTarget> _partner;
};

} // namespace

TEST(NSInvocationTest, InvokeSendsTheRecordedArguments)
{
    auto target = make<InvocationTestTarget>();
    Ref<NSInvocation> invocation =
        NSInvocation::invocationWithTarget(target, SEL("setOrigin:y:"), {Value::ofFloat(1.5f), Value::ofDouble(-2)});

    invocation->invoke();

    EXPECT_FLOAT_EQ(1.5f, target->x());
    EXPECT_DOUBLE_EQ(-2, target->y());
    // A method without a result leaves a void value, not a zero.
    EXPECT_TRUE(invocation->returnValue().isVoid());
}

TEST(NSInvocationTest, ReturnValueIsKeptAfterInvoke)
{
    auto target = make<InvocationTestTarget>();
    target->setOrigin(40, 0);
    Ref<NSInvocation> invocation = NSInvocation::invocationWithTarget(target, SEL("sumWith:"));
    // Index 0 is the first real argument; the receiver and the selector take no slots. With x at
    // 40, the sum is 40 + 2 = 42.
    invocation->setArgumentAtIndex(Value::ofInt(2), 0);

    invocation->invoke();

    EXPECT_EQ(Value::Kind::Int, invocation->returnValue().kind());
    EXPECT_EQ(42, invocation->returnValue().intValue());
}

TEST(NSInvocationTest, KeepsTargetAndObjectArgumentsAlive)
{
    // The counts below are absolute, so no instance may be left over from an earlier test.
    ASSERT_EQ(0, InvocationTestTarget::s_instances);
    Ref<NSInvocation> invocation;
    {
        auto target = make<InvocationTestTarget>();
        auto partner = make<InvocationTestTarget>();
        invocation = NSInvocation::invocationWithTarget(target, SEL("setPartner:"), {Value::ofObject(partner)});
    }
    // The local references ended with the block, so only the invocation keeps the target and the
    // partner alive.
    EXPECT_EQ(2, InvocationTestTarget::s_instances);

    invocation->invoke();
    auto target = ref_cast<InvocationTestTarget>(invocation->target());
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->partner());
    // This local reference has to go before the invocation does, or the target and the partner it
    // now holds would still be counted at the end.
    target = nullptr;

    invocation = nullptr;
    EXPECT_EQ(0, InvocationTestTarget::s_instances);
}

TEST(NSInvocationTest, SurvivesBeingReleasedByTheMessageItSends)
{
    auto target = make<InvocationTestTarget>();
    InvocationTestTarget::s_heldInvocation = NSInvocation::invocationWithTarget(target, SEL("dropHeldInvocation"));
    // A bare pointer on purpose: a second Ref here would keep the invocation alive and defeat the
    // test. invoke() must hold on to its own object until it has finished, and the pointer is not
    // used afterwards.
    NSInvocation* invocation = InvocationTestTarget::s_heldInvocation.get();

    invocation->invoke();

    EXPECT_FALSE(InvocationTestTarget::s_heldInvocation);
}

// Messaging nil is a no-op: although sumWith: returns an int, the return value stays void.
TEST(NSInvocationTest, NilTargetDoesNothing)
{
    Ref<NSInvocation> invocation = NSInvocation::invocationWithTarget(nullptr, SEL("sumWith:"), {Value::ofInt(1)});

    invocation->invoke();

    EXPECT_TRUE(invocation->returnValue().isVoid());
}

TEST(NSInvocationTest, ArgumentsByIndex)
{
    Ref<NSInvocation> invocation = NSInvocation::invocationWithTarget(nullptr, SEL("setOrigin:y:"));

    // Arguments may be set in any order. The selector's two colons give two slots, so index 0
    // reads as void until it is set, and index 2 raises a range exception.
    invocation->setArgumentAtIndex(Value::ofDouble(3), 1);

    EXPECT_EQ(2u, invocation->numberOfArguments());
    EXPECT_TRUE(invocation->argumentAtIndex(0).isVoid());
    EXPECT_DOUBLE_EQ(3, invocation->argumentAtIndex(1).doubleValue());
    EXPECT_RAISES(invocation->argumentAtIndex(2), NSRangeException);
}

// The copy is a separate invocation but points to the same target object, which is not copied
// along with it.
TEST(NSInvocationTest, CopySharesTargetAndArguments)
{
    auto target = make<InvocationTestTarget>();
    Ref<NSInvocation> invocation = NSInvocation::invocationWithTarget(target, SEL("sumWith:"), {Value::ofInt(1)});

    Ref<NSInvocation> copy = copyObject(invocation);

    ASSERT_TRUE(copy);
    EXPECT_NE(invocation.get(), copy.get());
    EXPECT_EQ(target.get(), copy->target().get());
    EXPECT_EQ(1, copy->argumentAtIndex(0).intValue());
}

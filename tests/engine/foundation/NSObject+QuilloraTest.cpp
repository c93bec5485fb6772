/*
 * Exercises the helpers that ql adds to plain objects, values and numbers: one shared instance per
 * class, values that wrap an object, random numbers within bounds, and an object's address as
 * text. The two local classes exist only to give the shared instance test a class and its
 * subclass.
 */
#include "engine/foundation/NSValue+Quillora.h"
#include "platform/foundation/NSObject.h"

#include "engine/foundation/NSNumber+Quillora.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/foundation/QLObjectValue.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

namespace {

class SharedThing : public NSObject {
    QL_OBJECT(SharedThing, NSObject)
protected:
    SharedThing() = default;
    SharedThing(const SharedThing&) = default;
};

// Derives from SharedThing so that an instance wrongly shared along the class chain would show up.
class SharedSubThing : public SharedThing {
    QL_OBJECT(SharedSubThing, SharedThing)
protected:
    SharedSubThing() = default;
    SharedSubThing(const SharedSubThing&) = default;
};

} // namespace

TEST(NSObjectQuilloraTest, SharedInstanceIsOnePerClass)
{
    Ref<SharedThing> first = ql::sharedInstance<SharedThing>();
    EXPECT_EQ(first, ql::sharedInstance<SharedThing>());
    Ref<SharedSubThing> sub = ql::sharedInstance<SharedSubThing>();
    // Both pointers are cast to the common base so that the comparison is of object identity.
    EXPECT_NE(static_cast<NSObject*>(first.get()), static_cast<NSObject*>(sub.get()));
    EXPECT_TRUE(sub->isMemberOfClass(SharedSubThing::staticClass()));
}

TEST(NSObjectQuilloraTest, ObjectValues)
{
    Ref<NSValue> value = ql::valueWithObject("x"_ns);
    // "@" is the Objective-C type encoding for an object.
    EXPECT_STREQ("@", value->objCType());
    EXPECT_EQ("x", ref_cast<NSString>(ql::objectValue(*value))->UTF8String());
    EXPECT_TRUE(value->isEqual(ql::valueWithObject("x"_ns).get()));
    EXPECT_FALSE(value->isEqual(ql::valueWithObject("y"_ns).get()));
    // Copying answers the same object, not an equal new one.
    EXPECT_EQ(value, value->copy());
    EXPECT_RAISES(ql::objectValue(*NSValue::valueWithPoint(NSMakePoint(1, 2))), NSGenericException,
                  "NSValue -objectValue: Subclass Responsibility");
}

TEST(NSObjectQuilloraTest, RandomNumbersStayInRange)
{
    for (int i = 0; i < 200; ++i) {
        // The upper bound is excluded, so the possible results are 3, 4, 5 and 6.
        int n = ql::randomIntBetweenThisAndThat(3, 7);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 7);
        double d = ql::randomDoubleBetweenThisAndThat(1.0, 1.5);
        EXPECT_GE(d, 1.0);
        EXPECT_LT(d, 1.5);
    }
    // An empty range, and the reversed one below, answer the first argument.
    EXPECT_EQ(5, ql::randomIntBetweenThisAndThat(5, 5));
    EXPECT_EQ(5, ql::randomIntBetweenThisAndThat(5, 2));
}

TEST(NSObjectQuilloraTest, AddressStringIsLowerCaseHex)
{
    Ref<NSObject> object = make<NSObject>();
    std::string address = ql::addressString(*object)->UTF8String();
    // Since "x" is not in the allowed set, a "0x" prefix would fail too.
    EXPECT_EQ(std::string::npos, address.find_first_not_of("0123456789abcdef"));
}

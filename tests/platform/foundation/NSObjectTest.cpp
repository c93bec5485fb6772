/*
 * Exercises the object base class: reading and writing properties by key, calling methods by
 * selector, copying, class checks and reference counting. A test shape registers its accessors in
 * setUpClass, and lookups by name go through those registrations; a subclass that registers
 * nothing shows what is inherited. Properties and methods are separate sets, so a name found in
 * one can be unknown in the other. The shape also counts its live instances in a static, which the
 * ownership test reads to see when objects are destroyed.
 */
#include "platform/foundation/NSObject.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

namespace {

// A model-like class that counts its live instances and declares properties and methods by name.
class ObjectTestShape : public NSObject {
    QL_OBJECT(ObjectTestShape, NSObject)
protected:
    ObjectTestShape() { ++s_instances; }
    // Written by hand because a copy has to raise the instance count that the destructor lowers. A
    // field added to the class must be added to this list too, or copies would silently get its
    // default.
    ObjectTestShape(const ObjectTestShape& other)
        : NSObject(other)
        , _name(other._name)
        , _lineWidth(other._lineWidth)
        , _visible(other._visible)
        , _count(other._count)
    {
        ++s_instances;
    }

public:
    static inline int s_instances = 0;

    ~ObjectTestShape() override { --s_instances; }

    // Only names registered here can be reached by key or selector. visible() has no entry, so it
    // can be read only by a direct call.
    static void setUpClass(Class& record)
    {
        record.addProperty("name", &ObjectTestShape::name, &ObjectTestShape::setName);
        record.addProperty("lineWidth", &ObjectTestShape::lineWidth, &ObjectTestShape::setLineWidth);
        // Without a setter the property is read-only by key. Registering setCount: as a method
        // below does not change that.
        record.addProperty("count", &ObjectTestShape::count);
        record.addMethod("setVisible:", &ObjectTestShape::setVisible);
        record.addMethod("setCount:", &ObjectTestShape::setCount);
        // The same setter is registered twice, once for the property and once as a method, since
        // performSelector does not look at properties.
        record.addMethod("setLineWidth:", &ObjectTestShape::setLineWidth);
        record.addMethod("setName:", &ObjectTestShape::setName);
        record.addMethod("widthTimes:", &ObjectTestShape::widthTimes);
    }

    const Ref<NSString>& name() const { return _name; }
    void setName(Ref<NSString> name) { _name = std::move(name); }
    float lineWidth() const { return _lineWidth; }
    void setLineWidth(float width) { _lineWidth = width; }
    bool visible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    int count() const { return _count; }
    void setCount(int count) { _count = count; }
    float widthTimes(int factor) const { return _lineWidth * static_cast<float>(factor); }

private:
    Ref<NSString> _name;
    float _lineWidth = 1;
    bool _visible = false;
    int _count = 0;
};

class ObjectTestRect : public ObjectTestShape {
    QL_OBJECT(ObjectTestRect, ObjectTestShape)
protected:
    ObjectTestRect() = default;
    // The default copy runs the base's copy constructor, so copied rects are counted as well.
    ObjectTestRect(const ObjectTestRect&) = default;
};

} // namespace

TEST(NSObjectTest, ValueForKeyAnswersDeclaredPropertiesBoxed)
{
    // A rect is used on purpose: its keys are registered on the superclass and have to be found
    // through it.
    auto shape = make<ObjectTestRect>();
    shape->setName("Box"_ns);
    shape->setLineWidth(2.5f);
    shape->setCount(7);

    EXPECT_TRUE(ql::isEqualObjects("Box"_ns.get(), shape->valueForKey("name").get()));
    // Scalars come back boxed as NSNumber, while the name above is returned as the object it
    // already is.
    auto width = ref_cast<NSNumber>(shape->valueForKey("lineWidth"));
    ASSERT_TRUE(width);
    EXPECT_FLOAT_EQ(2.5f, width->floatValue());
    auto count = ref_cast<NSNumber>(shape->valueForKey("count"));
    ASSERT_TRUE(count);
    EXPECT_EQ(7, count->intValue());
}

TEST(NSObjectTest, TakeValueForKeyOpensNumbersForScalarSetters)
{
    auto shape = make<ObjectTestShape>();

    // The boxed double is converted to the float that the setter takes; 3.5 is exact in both.
    shape->takeValueForKey(NSNumber::numberWithDouble(3.5), *"lineWidth"_ns);
    shape->takeValueForKey("Circle"_ns, *"name"_ns);

    EXPECT_FLOAT_EQ(3.5f, shape->lineWidth());
    EXPECT_TRUE(shape->name()->isEqualToString("Circle"));
}

TEST(NSObjectTest, UndeclaredOrReadOnlyKeysRaise)
{
    auto shape = make<ObjectTestShape>();

    EXPECT_RAISES(shape->valueForKey("secret"), NSUnknownKeyException);
    EXPECT_RAISES(shape->takeValueForKey(NSNumber::numberWithInt(1), *"secret"_ns), NSUnknownKeyException);
    // The key exists but has no setter, and this raises the same exception as a key that does not
    // exist.
    EXPECT_RAISES(shape->takeValueForKey(NSNumber::numberWithInt(1), *"count"_ns), NSUnknownKeyException);
    // A method that is not a property is out of reach of key-value coding.
    EXPECT_RAISES(shape->valueForKey("widthTimes:"), NSUnknownKeyException);
}

TEST(NSObjectTest, DictionaryValueForKeyIsItsEntry)
{
    Ref<NSDictionary> dictionary = NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "Total"_ns}});

    EXPECT_TRUE(ql::isEqualObjects("Total"_ns.get(), dictionary->valueForKey(*"name"_ns).get()));
    // A dictionary answers null for an absent key, where an ordinary object would raise.
    EXPECT_FALSE(dictionary->valueForKey(*"count"_ns));
}

TEST(NSObjectTest, ValueForKeyPathFollowsKeysAndMapsOverArrays)
{
    auto shape = make<ObjectTestShape>();
    shape->setName("Circle"_ns);
    auto empty = NSDictionary::dictionary();
    // The empty dictionary in the middle has no "name", which puts a null between two good answers
    // when the path is mapped over the array.
    Ref<NSDictionary> data = NSDictionary::dictionaryWithKeysAndObjects(
        {{"shape"_ns, shape}, {"shapes"_ns, NSArray::arrayWithObjects({shape, empty, shape})}});

    EXPECT_EQ("Circle", data->valueForKeyPath(*"shape.name"_ns)->description()->UTF8String());
    // A null at an early step ends the path quietly with null; the rest is not looked up.
    EXPECT_FALSE(data->valueForKeyPath(*"missing.name"_ns));
    // Each element answers; nil becomes NSNull.
    auto names = ref_cast<NSArray>(data->valueForKeyPath(*"shapes.name"_ns));
    ASSERT_TRUE(names);
    EXPECT_EQ("Circle, <null>, Circle", names->componentsJoinedByString(*", "_ns)->UTF8String());
    EXPECT_RAISES(data->valueForKeyPath(*"shape.secret"_ns), NSUnknownKeyException);
}

TEST(NSObjectTest, PerformSelectorPassesTypedArguments)
{
    auto shape = make<ObjectTestShape>();

    shape->performSelector(SEL("setVisible:"), {Value::ofBool(true)});
    shape->performSelector(SEL("setCount:"), {Value::ofInt(12)});
    shape->performSelector(SEL("setLineWidth:"), {Value::ofFloat(0.25f)});
    // A single object can be passed without wrapping it in a list of Values.
    shape->performSelector(SEL("setName:"), "Line"_ns);
    // Depends on the width set two calls earlier: 0.25 * 4 = 1. The default width of 1 would have
    // given 4.
    Value result = shape->performSelector(SEL("widthTimes:"), {Value::ofInt(4)});

    EXPECT_TRUE(shape->visible());
    EXPECT_EQ(12, shape->count());
    EXPECT_FLOAT_EQ(0.25f, shape->lineWidth());
    EXPECT_TRUE(shape->name()->isEqualToString("Line"));
    // The result keeps the method's return type, with no widening to double.
    EXPECT_EQ(Value::Kind::Float, result.kind());
    EXPECT_FLOAT_EQ(1.0f, result.floatValue());
}

TEST(NSObjectTest, RespondsOnlyToRegisteredSelectors)
{
    auto shape = make<ObjectTestRect>();

    EXPECT_TRUE(shape->respondsToSelector(SEL("setCount:")));
    // lineWidth is registered as a property but not as a method, so it does not count as a
    // selector.
    EXPECT_FALSE(shape->respondsToSelector(SEL("lineWidth")));
    // The message names the object's actual class, not the superclass that holds the
    // registrations.
    EXPECT_RAISES(shape->performSelector(SEL("lineWidth")), NSInvalidArgumentException,
                  "*** -[ObjectTestRect lineWidth]: selector not recognized");
}

TEST(NSObjectTest, WrongArgumentsRaise)
{
    auto shape = make<ObjectTestShape>();

    EXPECT_RAISES(shape->performSelector(SEL("setName:"), NSNumber::numberWithInt(3)), NSInvalidArgumentException,
                  "argument of type NSNumber given where NSString was expected");
    // The "i" in the message is the type code for int, the same code NSNumber reports from
    // objCType.
    EXPECT_RAISES(shape->performSelector(SEL("setName:"), {Value::ofInt(3)}), NSInvalidArgumentException,
                  "argument of type i given where an object was expected");
    EXPECT_RAISES(shape->performSelector(SEL("setCount:")), NSInvalidArgumentException,
                  "setCount: takes 1 arguments, 0 given");
    // Arguments are checked before the method runs, so none of the failed calls has set a name.
    EXPECT_FALSE(shape->name());
}

TEST(NSObjectTest, CopySharesObjectFields)
{
    auto shape = make<ObjectTestShape>();
    shape->setName("Shared"_ns);
    shape->setCount(3);

    auto copy = ref_cast<ObjectTestShape>(shape->copy());

    ASSERT_TRUE(copy);
    EXPECT_NE(shape.get(), copy.get());
    // The addresses are compared: the copy is a new object, but its name is the same string as the
    // original's.
    EXPECT_EQ(shape->name().get(), copy->name().get());
    EXPECT_EQ(3, copy->count());
    EXPECT_TRUE(copy->isMemberOfClass(ObjectTestShape::staticClass()));
}

TEST(NSObjectTest, RefsOwnTheirObjectsExactlyOnce)
{
    // The count is shared by the whole process, so a shape leaked by an earlier test would spoil
    // the numbers below. ASSERT stops at once in that case.
    ASSERT_EQ(0, ObjectTestShape::s_instances);
    {
        Ref<ObjectTestShape> first = make<ObjectTestRect>();
        Ref<NSObject> widened = first;
        Ref<ObjectTestShape> moved = std::move(first);
        // Moving hands over ownership and leaves the source null, so the object is not released
        // twice.
        EXPECT_FALSE(first);
        Ref<ObjectTestRect> narrowed = ref_cast<ObjectTestRect>(widened);
        EXPECT_EQ(moved.get(), narrowed.get());
        // A cast to an unrelated class gives null and does not raise.
        Ref<NSString> notAString = ref_cast<NSString>(widened);
        EXPECT_FALSE(notAString);

        auto array = make<NSMutableArray>();
        array->addObject(moved);
        array->addObject(moved->copy());
        // One rect and its copy are alive; the extra Refs to the rect add owners, not instances.
        EXPECT_EQ(2, ObjectTestShape::s_instances);
        moved = nullptr;
        widened = nullptr;
        narrowed = nullptr;
        // The array's own Ref still holds the rect after the three local ones are gone. Removing
        // it from the array then drops the last owner, and the count falls to 1.
        EXPECT_EQ(2, ObjectTestShape::s_instances);
        array->removeObjectAtIndex(0);
        EXPECT_EQ(1, ObjectTestShape::s_instances);
    }
    // Leaving the block destroys the array and with it the copy.
    EXPECT_EQ(0, ObjectTestShape::s_instances);
}

namespace {

// Only a class's own code can still make an object outside make<T>, on the stack for one.
class UncountedObject : public NSObject {
    QL_OBJECT(UncountedObject, NSObject)
protected:
    UncountedObject() = default;
    UncountedObject(const UncountedObject&) = default;

public:
    // A static member, because the constructor is protected and the test body could not create the
    // object itself.
    static void takeRefToOneOnTheStack()
    {
        UncountedObject onTheStack;
        // The object did not come from make<T>, so nothing has started its count. A Ref that took
        // ownership would later try to free stack memory.
        Ref<NSObject> owner(&onTheStack);
    }
};

} // namespace

TEST(NSObjectDeathTest, ARefFromAnUncountedObjectFails)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check runs in debug builds";
#endif
    // The statement runs in a child process, so its abort does not end the test. The text is
    // matched against what the child writes to stderr.
    EXPECT_DEATH(UncountedObject::takeRefToOneOnTheStack(), "no Ref counts");
    Ref<NSObject> counted = make<NSObject>();
    NSObject* plain = counted.get();
    // A Ref may be made from a plain pointer as long as another Ref already counts the object;
    // both then share that count.
    Ref<NSObject> shared(plain);
    EXPECT_EQ(counted, shared);
}

TEST(NSObjectTest, IsKindOfClassFollowsTheSuperclassChain)
{
    auto rect = make<ObjectTestRect>();
    auto shape = make<ObjectTestShape>();

    EXPECT_TRUE(rect->isKindOfClass(ObjectTestShape::staticClass()));
    EXPECT_TRUE(rect->isKindOfClass(NSObject::staticClass()));
    EXPECT_FALSE(shape->isKindOfClass(ObjectTestRect::staticClass()));
    EXPECT_FALSE(rect->isKindOfClass(NSString::staticClass()));
    // A null class is allowed and answers false.
    EXPECT_FALSE(rect->isKindOfClass(nullptr));
    EXPECT_TRUE(rect->isMemberOfClass(ObjectTestRect::staticClass()));
    // isMemberOfClass wants the exact class, while isKindOfClass also accepts any superclass.
    EXPECT_FALSE(rect->isMemberOfClass(ObjectTestShape::staticClass()));
    EXPECT_TRUE(rect->className()->isEqualToString("ObjectTestRect"));
}

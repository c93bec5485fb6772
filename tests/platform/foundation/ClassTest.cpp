/*
 * Checks the class records that hold a class's name, superclass, factory and selector entries.
 * Three small classes supply the cases: a widget with instance and class methods, a button that
 * derives from it and replaces one entry, and a part that cannot be made without an argument. The
 * tests find records by name, make objects from them, walk the superclass chain and send selectors
 * to see which entry answers. Registration by name is shared state, and the name lookup relies on
 * no test here registering the button.
 */
#include "platform/foundation/Class.h"

#include "platform/foundation/NSObject.h"
#include "tests/support/TestSupport.h"

namespace {

class ClassTestWidget : public NSObject {
    QL_OBJECT(ClassTestWidget, NSObject)
protected:
    ClassTestWidget() = default;
    ClassTestWidget(const ClassTestWidget&) = default;

public:
    static void setUpClass(Class& record)
    {
        record.addMethod("kind", &ClassTestWidget::kind);
        record.addMethod("size", &ClassTestWidget::size);
        // A class method has no receiver, so it is a plain function from argument values to a
        // boxed result.
        record.addClassMethod(SEL("defaultSize"), [](std::span<const Value>) { return Value::ofInt(10); });
    }

    virtual int kind() const { return 1; }
    int size() const { return 5; }
};

class ClassTestButton : public ClassTestWidget {
    QL_OBJECT(ClassTestButton, ClassTestWidget)
protected:
    ClassTestButton() = default;
    ClassTestButton(const ClassTestButton&) = default;

public:
    // The entry "kind" points to a function with another name, and the virtual kind() is not
    // overridden. A result of 2 can therefore come only from the record's table, not from C++
    // dispatch.
    static void setUpClass(Class& record) { record.addMethod("kind", &ClassTestButton::buttonKind); }

    int buttonKind() const { return 2; }
};

// No default constructor: the class cannot be made by name.
class ClassTestPart : public NSObject {
    QL_OBJECT(ClassTestPart, NSObject)
protected:
    explicit ClassTestPart(int number) : _number(number) {}
    ClassTestPart(const ClassTestPart&) = default;

public:
    int number() const { return _number; }

private:
    int _number;
};

} // namespace

TEST(ClassTest, NSClassFromStringFindsRegisteredClassesOnly)
{
    Class::registerClass(ClassTestWidget::staticClass());
    // An alias is a second name for the same record, so both lookups below must give the same
    // pointer.
    Class::registerClassAlias("OldWidget", ClassTestWidget::staticClass());

    EXPECT_EQ(ClassTestWidget::staticClass(), NSClassFromString("ClassTestWidget"));
    EXPECT_EQ(ClassTestWidget::staticClass(), NSClassFromString("OldWidget"));
    EXPECT_EQ(ClassTestWidget::staticClass(), NSClassFromString("ClassTestWidget"_ns.get()));
    // The button has a record through staticClass(), but that alone does not make it known by
    // name.
    EXPECT_EQ(nullptr, NSClassFromString("ClassTestButton"));
    // The cast selects the overload taking an NSString; a null name finds nothing and does not
    // raise.
    EXPECT_EQ(nullptr, NSClassFromString(static_cast<const NSString*>(nullptr)));
    EXPECT_TRUE(NSStringFromClass(ClassTestWidget::staticClass())->isEqualToString("ClassTestWidget"));
}

TEST(ClassTest, FoundationClassesAreRegisteredByName)
{
    const char* names[] = {"NSArray", "NSBundle", "NSData", "NSDate", "NSDictionary", "NSFileManager",
                           "NSInvocation", "NSMutableArray", "NSMutableDictionary", "NSMutableString",
                           "NSNotification", "NSNotificationCenter", "NSNull", "NSNumber", "NSObject",
                           "NSProcessInfo", "NSSet", "NSString", "NSUserDefaults", "NSValue"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Class* record = NSClassFromString(name);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(name, record->name());
    }
}

TEST(ClassTest, CreateInstanceMakesTheNamedClass)
{
    Ref<NSObject> button = ClassTestButton::staticClass()->createInstance();

    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isMemberOfClass(ClassTestButton::staticClass()));
    // A class without a default constructor says so beforehand, and createInstance() then gives a
    // null reference.
    EXPECT_FALSE(ClassTestPart::staticClass()->canCreateInstances());
    EXPECT_FALSE(ClassTestPart::staticClass()->createInstance());
}

TEST(ClassTest, SuperclassChain)
{
    Class* button = ClassTestButton::staticClass();

    EXPECT_EQ(ClassTestWidget::staticClass(), button->superclass());
    EXPECT_EQ(nullptr, NSObject::staticClass()->superclass());
    EXPECT_TRUE(button->isSubclassOfClass(NSObject::staticClass()));
    // A class counts as a subclass of itself, but a superclass does not count as a subclass of its
    // subclass.
    EXPECT_TRUE(button->isSubclassOfClass(button));
    EXPECT_FALSE(ClassTestWidget::staticClass()->isSubclassOfClass(button));
}

TEST(ClassTest, SubclassMethodHidesTheSuperclassEntry)
{
    auto widget = make<ClassTestWidget>();
    auto button = make<ClassTestButton>();

    EXPECT_EQ(1, widget->performSelector(SEL("kind")).intValue());
    EXPECT_EQ(2, button->performSelector(SEL("kind")).intValue());
    // The button registers no "size", so the lookup goes on to the widget's record and returns 5.
    EXPECT_EQ(5, button->performSelector(SEL("size")).intValue());
    const Method* method = ClassTestButton::staticClass()->methodForSelector(SEL("size"));
    ASSERT_NE(nullptr, method);
    // "i" is the Objective-C type code for int, taken from the return type of size(). The receiver
    // is not listed among the arguments.
    EXPECT_STREQ("i", method->returnType);
    EXPECT_TRUE(method->argumentTypes.empty());
}

TEST(ClassTest, ClassMethodsAnswerBySelectorThroughSubclasses)
{
    Class* button = ClassTestButton::staticClass();

    EXPECT_TRUE(button->respondsToSelector(SEL("defaultSize")));
    // The button registers no class methods; the 10 comes from the widget's entry.
    EXPECT_EQ(10, button->performClassSelector(SEL("defaultSize")).intValue());
    // The message names the class that was asked, not the superclass where the search ended, and
    // the plus sign marks a class method.
    EXPECT_RAISES(button->performClassSelector(SEL("missing")), NSInvalidArgumentException,
                  "*** +[ClassTestButton missing]: selector not recognized");
}

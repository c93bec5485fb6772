// The inspectors of the rectangle, image and embedded-report tools: what they show of the
// selection and the titled changes they make to it.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/tools/QLImageTool.h"
#include "designer/tools/QLRectTool.h"
#include "designer/tools/QLRptShapeTool.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLRptShape.h"

#include "platform/foundation/NSArray.h"

namespace {

// Each shape gets the same 200 by 100 frame, so two shapes made in one test lie exactly on top of
// each other. The tests therefore select them through the view's calls, not by clicking.
template <class T>
Ref<T> shapeAt(QLShape& parent)
{
    Ref<T> shape = make<T>();
    shape->setBoundsInParentCoords(NSMakeRect(100, 100, 200, 100));
    parent.addChild(shape);
    return shape;
}

// The tool of the selected shapes, whose shape inspector the selection tool shows.
template <class T>
Ref<T> toolWithInspector(QLToolManager& manager)
{
    // The tool is a shared instance, so its controls outlive a single test. Callers reset the
    // inspector before they read a field, or they could see the values of an earlier selection.
    Ref<T> tool = static_ref_cast<T>(ql::sharedInstanceOfClass(T::staticClass()));
    Ref<NSObject> inspector = tool->shapeInspector();
    EXPECT_TRUE(inspector);
    // The selection tool answers for the current selection, so the shapes must be selected before
    // this helper is called. The checks are EXPECTs because a fatal assertion cannot be used in a
    // function that returns a value.
    EXPECT_EQ(inspector, manager.selectTool()->inspectorForInspectorView(nullptr));
    return tool;
}

// Returns a std::string so that EXPECT_EQ compares the characters and not two pointers.
std::string textOf(const NSControl& control)
{
    return control.stringValue()->UTF8String();
}

} // namespace

TEST_F(ToolsTest, TheRadiusWheelShowsWholeNumbersAndRoundsTheSelectedRectangles)
{
    documentView();
    Ref<QLRect> first = shapeAt<QLRect>(*view->mainShape());
    Ref<QLRect> second = shapeAt<QLRect>(*view->mainShape());
    // Only the first rectangle is given a radius, and the inspector is expected to show 4 for the
    // pair.
    first->setRadius(4);
    view->selectShapes(NSArray::arrayWithObjects({first, second}).get());
    Ref<QLRectTool> tool = toolWithInspector<QLRectTool>(*manager);
    ASSERT_TRUE(tool->radiusTextField() && tool->radiusThumbWheel());
    // Through the selection tool, as the inspector panel asks.
    manager->selectTool()->resetInspector(nullptr);
    EXPECT_EQ(4, tool->radiusThumbWheel()->floatValue());
    EXPECT_EQ("4", textOf(*tool->radiusTextField()));
    // The wheel drops the fraction instead of rounding to the nearest: 7.6 becomes 7 in the text
    // field and in both rectangles.
    tool->radiusThumbWheel()->setFloatValue(7.6f);
    tool->takeValueFromControl(tool->radiusThumbWheel().get());
    EXPECT_EQ("7", textOf(*tool->radiusTextField()));
    EXPECT_EQ(7, first->radius());
    EXPECT_EQ(7, second->radius());
    EXPECT_EQ("Undo Change Rounding Radius", undoTitle());
    // Typed text keeps its fraction, unlike the wheel's own input: 12.5 reaches the wheel and the
    // shapes unchanged.
    tool->radiusTextField()->setStringValue(*NSString::stringWithUTF8String("12.5"));
    tool->takeValueFromControl(tool->radiusTextField().get());
    EXPECT_FLOAT_EQ(12.5f, tool->radiusThumbWheel()->floatValue());
    EXPECT_FLOAT_EQ(12.5f, second->radius());
    // One undo takes back only the typed 12.5, so the radius returns to the wheel's 7 and not to
    // the value before both edits.
    undo();
    EXPECT_EQ(7, second->radius());
}

TEST_F(ToolsTest, TheImageInspectorShowsAndSetsNameTypeAndPage)
{
    documentView();
    Ref<QLImage> image = shapeAt<QLImage>(*view->mainShape());
    image->setName(NSString::stringWithUTF8String("logo"));
    view->selectShape(image.get());
    Ref<QLImageTool> tool = toolWithInspector<QLImageTool>(*manager);
    tool->resetInspector(nullptr);
    EXPECT_EQ("logo", textOf(*tool->nameTextField()));
    // No type was set on the image, so the field is blank, while the page number already reads 1.
    EXPECT_EQ("", textOf(*tool->typeTextField()));
    EXPECT_EQ("1", textOf(*tool->pageNumberTextField()));
    struct Row {
        NSTextField* field;
        SEL action;
        const char* typed;
        const char* title;
    };
    // Each row pairs a field with its action, the text to type and the undo title expected. The
    // field pointers are borrowed from the tool, which has to outlive the table.
    const Row rows[] = {
        {tool->nameTextField().get(), SEL("takeNameFromTextField:"), "photo", "Undo Image Name Change"},
        {tool->typeTextField().get(), SEL("takeTypeFromTextField:"), "jpg", "Undo Image Type Change"},
        {tool->pageNumberTextField().get(), SEL("takePageNumberFromTextField:"), "3", "Undo Image Page Number Change"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        row.field->setStringValue(*NSString::stringWithUTF8String(row.typed));
        // Typing ends: the field's delegate, the tool, sends the field's action.
        EXPECT_TRUE(tool->controlTextShouldEndEditing(row.field, nullptr));
        // The title is read inside the loop because the next edit puts its own title on top of the
        // undo stack.
        EXPECT_EQ(row.title, undoTitle());
    }
    // The model is read after all three edits, which also shows that a later edit leaves the
    // earlier ones in place. The typed "3" arrives as a number.
    EXPECT_EQ("photo", std::string(image->name()->UTF8String()));
    EXPECT_EQ("jpg", std::string(image->type()->UTF8String()));
    EXPECT_EQ(3, image->pageNumber());
}

TEST_F(ToolsTest, TheEmbeddedReportInspectorSetsItsAnimation)
{
    documentView();
    Ref<QLRptShape> report = shapeAt<QLRptShape>(*view->mainShape());
    // The scale factor is set on the shape before the inspector is reset, so the "2" in the field
    // can only come from the model.
    report->setAnimScaleFactor(2);
    view->selectShape(report.get());
    Ref<QLRptShapeTool> tool = toolWithInspector<QLRptShapeTool>(*manager);
    tool->resetInspector(nullptr);
    EXPECT_EQ("2", textOf(*tool->scaleFactorTextField()));
    tool->offsetTextField()->setStringValue(*NSString::stringWithUTF8String("1.5"));
    tool->takeValueFromControl(tool->offsetTextField().get());
    // The delay is set as a float and the offset as a string; takeValueFromControl has to accept
    // both ways of filling a field.
    tool->gapDelayTextField()->setFloatValue(0.25f);
    tool->takeValueFromControl(tool->gapDelayTextField().get());
    // The scale factor was never edited, so it must still be 2 after the other two controls were
    // applied.
    EXPECT_FLOAT_EQ(2, report->animScaleFactor());
    EXPECT_FLOAT_EQ(1.5f, report->animOffset());
    EXPECT_FLOAT_EQ(0.25f, report->animGapDelay());
}

TEST_F(ToolsTest, ASelectionOfMixedKindsHasNoShapeInspector)
{
    documentView();
    Ref<QLRect> rect = shapeAt<QLRect>(*view->mainShape());
    Ref<QLImage> image = shapeAt<QLImage>(*view->mainShape());
    view->selectShapes(NSArray::arrayWithObjects({rect, image}).get());
    // A rectangle and an image have different tools, so there is no single inspector to offer and
    // the answer is null.
    EXPECT_FALSE(manager->selectTool()->inspectorForInspectorView(nullptr));
    // Narrowing the selection to the rectangle brings an inspector back, which shows that the
    // mixture caused the null.
    view->selectShape(rect.get());
    EXPECT_TRUE(manager->selectTool()->inspectorForInspectorView(nullptr));
}

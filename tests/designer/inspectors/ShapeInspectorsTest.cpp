/*
 * Works the attribute inspectors through their own controls and compares the rectangle's values,
 * what the controls show and the undo titles. A test opens a page by its index, changes a control
 * and, where the panel has to catch up with the shape, sends an event through the fixture. The
 * inspectors are shared instances, so the object a test asks for is the one whose page the panel
 * shows.
 */
#include "designer/inspectors/AutosizingInspector.h"
#include "designer/inspectors/LocationSizeInspector.h"
#include "designer/inspectors/RollScaleSkewInspector.h"
#include "designer/inspectors/ShapeInspector.h"
#include "designer/inspectors/SurfaceInspector.h"

#include "tests/designer/inspectors/InspectorFixture.h"
#include "tests/support/ImageFixtures.h"

#include "designer/editor/QLUndoManager.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/images/QLImageData.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSColorPanel.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSRunLoop.h"

#include <fstream>

namespace {

class ShapeInspectorsTest : public InspectorTest {
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        // Selecting also sends an event, so the panel has had its refresh for the rectangle before
        // the test body starts.
        select(rect.get());
    }
    // Shows the attributes page n, as the panel's cell row does.
    void showPage(int page)
    {
        // The page index counts inside this inspector, so it has to be showing first. In these
        // tests 1 is the surface page, 2 location and size, 3 roll, scale and skew, and 4
        // autosizing.
        manager->showShapeSpecificAttributesInspector();
        ql::sharedInstance<ShapeInspector>()->inspectorView()->selectInspectorAtIndex(page);
    }
    template <class T>
    Ref<T> inspector()
    {
        return ql::sharedInstance<T>();
    }
    static void typeInto(NSTextField& field, const char* text)
    {
        // Setting the string sends no action, so the field's action is sent to its target by hand,
        // as the end of an edit would do. No key events take part.
        field.setStringValue(*NSString::stringWithUTF8String(text));
        field.sendActionTo(field.action(), field.target());
    }
    QLUndoManager& undoManager() const { return *view->undoManager(); }
};

} // namespace

TEST_F(ShapeInspectorsTest, SettingXInTheLocationPageMovesTheShapeAndRetitlesUndo)
{
    // The fixture's own setup leaves nothing to undo, so the title is bare and the document counts
    // as unedited.
    EXPECT_EQ("Undo", undoItem().title()->UTF8String());
    EXPECT_FALSE(undoItem().isEnabled());
    EXPECT_FALSE(window->isDocumentEdited());
    showPage(2);
    Ref<LocationSizeInspector> location = inspector<LocationSizeInspector>();
    EXPECT_FLOAT_EQ(125, location->textField(LocationSizeInspector::TranslationX).floatValue());
    // The field holds the centre's x. With a width of 50 the left edge lands at 50 - 25 = 25, the
    // first number in the bounds text checked below, while the y of 100 stays.
    typeInto(location->textField(LocationSizeInspector::TranslationX), "50");
    nextEvent();
    EXPECT_FLOAT_EQ(50, rect->translationX());
    EXPECT_FLOAT_EQ(50, location->thumbWheel(LocationSizeInspector::TranslationX).floatValue());
    EXPECT_EQ("Undo Move", undoItem().title()->UTF8String());
    EXPECT_TRUE(undoItem().isEnabled());
    EXPECT_TRUE(window->isDocumentEdited());
    EXPECT_EQ("Attributes Inspector(Location/Size)", manager->inspectorPanel()->title()->UTF8String());
    // The bounds text follows the move.
    EXPECT_NE(std::string::npos, location->boundsTextField().stringValue()->UTF8String().find("Bounds in parent's coords: 25.00,100.00,50.00,40.00\n"));
    // The move was the only group, so undoing it brings back both the 125 and the bare menu title.
    undoManager().undo();
    nextEvent();
    EXPECT_FLOAT_EQ(125, rect->translationX());
    EXPECT_EQ("Undo", undoItem().title()->UTF8String());
}

TEST_F(ShapeInspectorsTest, DraggingTheXWheelRecordsOneMoveAndShowsWholeNumbers)
{
    showPage(2);
    nextEvent();
    Ref<LocationSizeInspector> location = inspector<LocationSizeInspector>();
    NSControl& wheel = location->thumbWheel(LocationSizeInspector::TranslationX);
    NSWindow& panel = *manager->inspectorPanel();
    // The point below is converted to window coordinates and posted with the panel's window
    // number, so the wheel must already sit in the panel or the events would miss it.
    ASSERT_EQ(&panel, wheel.window());
    NSPoint start = wheel.convertPointToView(NSMakePoint(NSMidX(wheel.bounds()), NSMidY(wheel.bounds())), nullptr);
    auto post = [&](NSEventType type, float dx) {
        NSApp->postEvent(NSEvent::mouseEvent(type, NSMakePoint(start.x + dx, start.y), 0, NSEvent::currentTimestamp(),
                                             panel.windowNumber(), 0, 1, 1),
                         false);
    };
    // The press, three drags and release are all queued before the first is dispatched, because a
    // control that tracks the mouse can take the later ones from the queue while it handles the
    // press.
    post(NSLeftMouseDown, 0);
    for (float dx : {7.0f, 15.0f, 23.0f})
        post(NSLeftMouseDragged, dx);
    post(NSLeftMouseUp, 23);
    while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true)) {
        NSApp->sendEvent(*event);
        NSApp->updateWindows();
    }
    float moved = rect->translationX();
    // Only the direction is checked, since the distance depends on the wheel's own scale.
    EXPECT_GT(moved, 125);
    // The cast cuts the wheel's value to a whole number, and the field must show exactly that
    // text.
    EXPECT_EQ(std::to_string(static_cast<int>(wheel.floatValue())),
              location->textField(LocationSizeInspector::TranslationX).stringValue()->UTF8String());
    // The three drags must end up in one group, so that a single undo goes all the way back to 125
    // and not to a point along the drag.
    ASSERT_EQ(1u, undoManager().undos().size());
    EXPECT_EQ("Undo Move", undoManager().undoTitle()->UTF8String());
    undoManager().undo();
    EXPECT_FLOAT_EQ(125, rect->translationX());
}

TEST_F(ShapeInspectorsTest, WheelsShowWholeNumbersAndScaleToOneDecimal)
{
    showPage(3);
    Ref<RollScaleSkewInspector> rollScaleSkew = inspector<RollScaleSkewInspector>();
    // Traced through: 1.26 + 0.05 = 1.31 is cut to 1.3, -1.26 + 0.05 = -1.21 is cut to -1.2, and
    // 0.94 + 0.05 = 0.99 is cut to 0.9. The negative case would give -1.3 if the rounding were
    // symmetric.
    struct Case {
        float wheel;
        const char* shown;
        float scale;
    };
    // Rounding after adding 0.05 goes toward zero.
    for (const Case& c : {Case {1.26f, "1.3", 1.3f}, Case {-1.26f, "-1.2", -1.2f}, Case {0.94f, "0.9", 0.9f}}) {
        NSControl& wheel = rollScaleSkew->thumbWheel(RollScaleSkewInspector::ScaleX);
        wheel.setFloatValue(c.wheel);
        // Setting the wheel's value in code sends no action, so the wheel is handed to the
        // inspector directly.
        rollScaleSkew->takeValueFromControl(&wheel);
        nextEvent();
        EXPECT_EQ(c.shown, rollScaleSkew->textField(RollScaleSkewInspector::ScaleX).stringValue()->UTF8String());
        // A value such as 1.3 has no exact binary form, hence the tolerance.
        EXPECT_NEAR(c.scale, rect->scaleX(), 1e-5);
    }
    NSControl& roll = rollScaleSkew->thumbWheel(RollScaleSkewInspector::Roll);
    roll.setFloatValue(33.7f);
    rollScaleSkew->takeValueFromControl(&roll);
    // Roll has no decimals: 33.7 is cut to 33, not rounded to 34, and the shape gets the cut value
    // too. No event comes in between, so the action itself must update the field.
    EXPECT_EQ("33", rollScaleSkew->textField(RollScaleSkewInspector::Roll).stringValue()->UTF8String());
    EXPECT_FLOAT_EQ(33, rect->roll());
    EXPECT_EQ("Undo Rotation", undoManager().undoTitle()->UTF8String());
}

TEST_F(ShapeInspectorsTest, TheSurfacePageSetsLineWidthColoursAndSwitches)
{
    showPage(1);
    Ref<SurfaceInspector> surface = inspector<SurfaceInspector>();
    typeInto(surface->lineWidthTextField(), "3.5");
    nextEvent();
    EXPECT_FLOAT_EQ(3.5f, rect->lineWidth());
    // The shape and the field keep the fraction, but the wheel holds whole numbers, so 3.5 shows
    // there as 3.
    EXPECT_FLOAT_EQ(3, surface->lineWidthThumbWheel().floatValue());
    EXPECT_EQ("Undo Line Width Change", undoManager().undoTitle()->UTF8String());
    // The fill well is enabled only while the shape draws its fill.
    rect->setDrawsFill(false);
    // The shape was changed behind the inspector's back, so the well follows only after a refresh.
    // The switch click below goes through the inspector and enables the well without one.
    nextEvent();
    EXPECT_FALSE(surface->fillColorWell().isEnabled());
    surface->drawsFillSwitch().performClick();
    EXPECT_TRUE(rect->drawsFill());
    EXPECT_TRUE(surface->fillColorWell().isEnabled());
    EXPECT_EQ("Undo Turn Fill On", undoManager().undoTitle()->UTF8String());
    // The answer has to be in place before the click, which asks the colour panel for it.
    panels->answerColorPanel(PanelColor {1, 0, 0, 1});
    surface->fillColorWell().performClick();
    nextEvent();
    EXPECT_FLOAT_EQ(1, rect->color()->redComponent());
    EXPECT_FLOAT_EQ(0, rect->color()->greenComponent());
    EXPECT_EQ("Undo Fill Color Change", undoManager().undoTitle()->UTF8String());
    typeInto(surface->nameTextField(), "Total box");
    EXPECT_EQ("Total box", rect->name()->UTF8String());
    surface->lockedSwitch().performClick();
    EXPECT_TRUE(rect->locked());
    nextEvent();
    // A locked shape keeps only its lock switch.
    EXPECT_TRUE(surface->lockedSwitch().isEnabled());
    EXPECT_FALSE(surface->lineWidthTextField().isEnabled());
    EXPECT_FALSE(surface->drawsFillSwitch().isEnabled());
}

TEST_F(ShapeInspectorsTest, WithThePageSelectedOnlyTheLockSwitchIsEnabled)
{
    select(nullptr);
    ASSERT_EQ(page.get(), view->selectedOrSuperSelectedShape());
    // Visits the four pages so that each inspector has been shown with the page selected before
    // its controls are checked.
    for (int index = 1; index <= 4; ++index)
        showPage(index);
    nextEvent();
    Ref<SurfaceInspector> surface = inspector<SurfaceInspector>();
    EXPECT_TRUE(surface->lockedSwitch().isEnabled());
    // The casts give the braced list a single element type, without which the loop couldn't deduce
    // it.
    for (NSControl* control : {static_cast<NSControl*>(&surface->lineWidthTextField()), &surface->lineWidthThumbWheel(),
                               static_cast<NSControl*>(&surface->fillColorWell()), static_cast<NSControl*>(&surface->nameTextField())})
        EXPECT_FALSE(control->isEnabled());
    Ref<LocationSizeInspector> location = inspector<LocationSizeInspector>();
    EXPECT_FALSE(location->textField(LocationSizeInspector::Width).isEnabled());
    // The field is blanked as well as disabled: it doesn't show the page's own width of 612.
    EXPECT_EQ("", location->textField(LocationSizeInspector::Width).stringValue()->UTF8String());
    EXPECT_FALSE(location->sizesToFitChildrenSwitch().isEnabled());
    EXPECT_FALSE(inspector<RollScaleSkewInspector>()->thumbWheel(RollScaleSkewInspector::SkewY).isEnabled());
    EXPECT_FALSE(inspector<AutosizingInspector>()->stretchButton(0).isEnabled());
}

TEST_F(ShapeInspectorsTest, AutosizingFlagsAndGrowthDirections)
{
    showPage(4);
    Ref<AutosizingInspector> autosizing = inspector<AutosizingInspector>();
    // A new shape: only the bottom and right margins stretch; growth directions wait for growing.
    EXPECT_EQ(NSOnState, autosizing->stretchButton(2).state());
    EXPECT_EQ(NSOffState, autosizing->stretchButton(1).state());
    EXPECT_FALSE(autosizing->widthGrowthDirectionPopUpButton().isEnabled());
    // Button 1 stands for the width, which is off in a new shape, so the click turns it on.
    autosizing->stretchButton(1).performClick();
    EXPECT_TRUE(rect->widthStretches());
    EXPECT_EQ("Undo Stretching Change", undoManager().undoTitle()->UTF8String());
    autosizing->widthGrowsSwitch().performClick();
    nextEvent();
    EXPECT_TRUE(autosizing->widthGrowthDirectionPopUpButton().isEnabled());
    autosizing->widthGrowthDirectionPopUpButton().selectItemAtIndex(1);
    // Selecting an item in code sends no action, so the pop-up is passed on by hand. Its item
    // index becomes the direction, here 1.
    autosizing->takeValueFromControl(&autosizing->widthGrowthDirectionPopUpButton());
    EXPECT_EQ(1, rect->widthGrowthDirection());
    EXPECT_EQ("Undo Growing Direction Change", undoManager().undoTitle()->UTF8String());
    // Returns the stretching flags to those of a new shape, so the width flag set above goes off
    // and the bottom margin stays on.
    autosizing->setDefault(nullptr);
    EXPECT_FALSE(rect->widthStretches());
    EXPECT_TRUE(rect->bottomMarginStretches());
}

TEST_F(ShapeInspectorsTest, ATextureIsReadBeforeItIsUsed)
{
    showPage(1);
    Ref<SurfaceInspector> surface = inspector<SurfaceInspector>();
    std::string damaged = folder() + "/damaged.gif";
    // The signature is right but the data breaks off, so only reading the file can show that it is
    // no picture. The temporary stream closes at the end of the statement, which puts the bytes on
    // disk before setTexture needs them.
    std::ofstream(damaged, std::ios::binary) << "GIF89a\x10\x00";
    panels->answerFilePanel(FilePanelAnswer {NSOKButton, {damaged}});
    // A failed read is reported in an alert, so its answer is prepared along with the file
    // panel's.
    panels->answerAlert(NSAlertDefaultReturn);
    surface->setTexture(nullptr);
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_NE(std::string::npos, panels->alerts()[0].message.find("damaged.gif"));
    // A failed read must leave the shape without an image and record no undo step.
    EXPECT_FALSE(rect->fill()->imageData());
    EXPECT_FALSE(undoManager().hasUndos());
    // A picture the readers take becomes the texture, and the fill comes on.
    std::string picture = folder() + "/dots.gif";
    GIFFixture dots;
    dots.width = 2;
    // The explicit length keeps the zero bytes, which would otherwise end the string early. Six
    // bytes make two colours of three bytes each.
    dots.globalColorMap = std::string("\xff\x00\x00\x00\x00\xff", 6);
    dots.codeSize = 2;
    dots.pixels = std::string("\x00\x01", 2);
    std::ofstream(picture, std::ios::binary) << gifFile(dots);
    panels->answerFilePanel(FilePanelAnswer {NSOKButton, {picture}});
    // Turned off so that the check below proves that setting the texture switches the fill on.
    rect->setDrawsFill(false);
    surface->setTexture(nullptr);
    ASSERT_TRUE(rect->fill()->imageData());
    // The image takes the file's name without folder or extension.
    EXPECT_EQ("dots", rect->fill()->imageData()->name()->UTF8String());
    EXPECT_TRUE(rect->drawsFill());
    EXPECT_EQ("Undo Set Texture", undoManager().undoTitle()->UTF8String());
    // Clearing removes only the image; the fill that came on with it stays on.
    surface->clearTexture(nullptr);
    EXPECT_FALSE(rect->fill()->imageData());
    EXPECT_TRUE(rect->drawsFill());
    // The open panel offered the picture types.
    EXPECT_FALSE(panels->filePanels()[0].types.empty());
}

TEST_F(ShapeInspectorsTest, TheFirstCellNamesTheShownShapesClass)
{
    showPage(0);
    nextEvent();
    ShapeInspector& shapeInspector = *inspector<ShapeInspector>();
    NSMatrix& matrix = *shapeInspector.selectingMatrix();
    // The tip is the class name QLRect without its prefix.
    EXPECT_EQ("Rect", matrix.toolTipForCell(*matrix.cellAtRowColumn(0, 0))->UTF8String());
    EXPECT_EQ("Fill/Stroke", matrix.toolTipForCell(*matrix.cellAtRowColumn(0, 1))->UTF8String());
    view->selectShape(nullptr);
    view->superSelectShape(nullptr);
    // This is the only document window, so once it closes the panel has nothing to follow and must
    // hide.
    window->close();
    nextEvent();
    EXPECT_FALSE(manager->inspectorPanel()->isVisible());
}

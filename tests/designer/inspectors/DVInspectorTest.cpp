/*
 * Drives the shared DVInspector the way its controls would and checks the result on the main
 * DrawView. A helper changes a control's state, sends the matching action and passes one event;
 * the test then reads the view's value, the undo title and the refilled controls. The inspector
 * outlives each test, so SetUp refills it from the fixture's document before anything is compared.
 * Values set directly on the view reach the controls only after another refill.
 */
#include "designer/inspectors/DVInspector.h"

#include "tests/designer/inspectors/InspectorFixture.h"

#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLDocumentInfo.h"
#include "platform/kit/NSApplication.h"

#include <string>
#include <vector>

namespace {

class DVInspectorTest : public InspectorTest {
protected:
    void SetUp() override
    {
        // The base goes first: it supplies the view that the refill below reads.
        InspectorTest::SetUp();
        inspector = ql::sharedInstance<DVInspector>();
        inspector->resetInspector(nullptr);
    }

    // Gives an empty string when there is no title, so a step that was not recorded fails the
    // comparison instead of dereferencing null.
    std::string undoTitle() const
    {
        Ref<NSString> title = view->undoManager()->undoTitle();
        return title ? title->UTF8String() : "";
    }
    // Sends the newest undo step's recorded messages, newest first, as undoing does. Through the
    // undo manager the replay would also make the process's shared inspector manager, which
    // outlives the test and refreshes in the tests after it.
    void undoLastStep()
    {
        // At least one step must have been recorded, since back() needs a list that is not empty.
        // The group is held in a local of its own while its messages run the view's setters.
        QLUndoManager::Group group = view->undoManager()->undos().back();
        for (auto message = group.rbegin(); message != group.rend(); ++message)
            (*message)->invoke();
        nextEvent();
    }
    std::size_t undoCount() const { return view->undoManager()->undos().size(); }
    // Dereferences the cell found, so the tag must be one the matrix has; the tests use 1, 2, 4
    // and 8.
    NSCell& pdfSwitch(int tag) const { return *inspector->pdfOptionsMatrix().cellWithTag(tag); }
    // Lists the tags in the order of the matrix's cells, so the expected vectors below depend on
    // that order as well as on the states.
    std::vector<int> pdfSwitchesOn() const
    {
        std::vector<int> tags;
        for (const Ref<NSCell>& cell : inspector->pdfOptionsMatrix().cells()) {
            if (cell->state() != 0)
                tags.push_back(cell->tag());
        }
        return tags;
    }
    // Clicks the switch as the matrix does: the cell flips, then the matrix sends its action.
    void clickPDFSwitch(int tag)
    {
        NSCell& cell = pdfSwitch(tag);
        cell.setState(cell.state() != 0 ? 0 : 1);
        inspector->takePDFOptionsFromMatrix(&inspector->pdfOptionsMatrix());
        nextEvent();
    }
    void typeGridSpacing(const char* text)
    {
        inspector->gridSpacingTextField().setStringValue(*NSString::stringWithUTF8String(text));
        inspector->takeGridSpacingFromTextField(&inspector->gridSpacingTextField());
        nextEvent();
    }
    // The member pointer lets one helper serve all three switches. The button flips before the
    // action is sent, because the action takes the new state from the button it is given.
    void toggle(NSButton& button, void (DVInspector::*action)(NSObject*))
    {
        button.setState(button.state() != 0 ? 0 : 1);
        (inspector.get()->*action)(&button);
        nextEvent();
    }

    Ref<DVInspector> inspector;
};

} // namespace

TEST_F(DVInspectorTest, TheManagersDocumentPageShowsTheInspectorFilledFromANewDocument)
{
    manager->showDocumentInspector();
    // Compares the objects themselves: the manager must show this shared inspector's own view, not
    // an equal one.
    EXPECT_EQ(manager->inspectorView()->contentView().get(), inspector->inspectorForInspectorView(nullptr).get());
    EXPECT_EQ("Document Inspector", inspector->inspectorWindowTitle()->UTF8String());
    EXPECT_FLOAT_EQ(0.125f, inspector->gridSpacingTextField().floatValue());
    EXPECT_EQ(0, inspector->showGridButton().state());
    EXPECT_EQ(0, inspector->snapToGridButton().state());
    EXPECT_EQ(1, inspector->drawMarginSwitch().state());
    EXPECT_EQ("<NA>", inspector->stringForNilObjectTextField().stringValue()->UTF8String());
    // 1 + 4 + 8 = 13 are the flags of a new document, the start for the sums in the next test.
    EXPECT_EQ((std::vector<int>{1, 4, 8}), pdfSwitchesOn());
}

TEST_F(DVInspectorTest, EachPDFSwitchSetsAndClearsItsOwnBitAsOneUndoStep)
{
    // Switch 4 starts on, so the click clears it: 13 - 4 = 9. Then 2 is set, giving 11, and 1 is
    // cleared, giving 10.
    clickPDFSwitch(4);
    EXPECT_EQ(9u, view->pdfFlags());
    EXPECT_EQ("Undo PDF Options Change", undoTitle());
    clickPDFSwitch(2);
    EXPECT_EQ(11u, view->pdfFlags());
    clickPDFSwitch(1);
    EXPECT_EQ(10u, view->pdfFlags());
    EXPECT_EQ(3u, undoCount());
    undoLastStep();
    // The newest step was the change from 11 to 10, so replaying it brings bit 1 back.
    EXPECT_EQ(11u, view->pdfFlags());
    // A bit no switch stands for survives every change.
    view->setPdfFlags(16 | 1);
    // The flags were set on the view, past the inspector, so the matrix needs a refill before it
    // is read. Of 16 + 1 only the 1 has a switch to show it.
    inspector->resetInspector(nullptr);
    EXPECT_EQ((std::vector<int>{1}), pdfSwitchesOn());
    clickPDFSwitch(8);
    // 17 + 8 = 25: the action must keep the 16 and may not build the flags from the switches
    // alone.
    EXPECT_EQ(16u | 1u | 8u, view->pdfFlags());
}

TEST_F(DVInspectorTest, AGridSpacingThatIsNotAPositiveNumberIsRefusedAndTheFieldShowsTheDocumentsAgain)
{
    // The texts fail for different reasons: "0.25x" has a number followed by something else, "nan"
    // and "inf" can parse as floating point values, "1e40" is too large for a float and "1e-50"
    // becomes 0 in one.
    for (const char* text : {"abc", "", "0", "-0.5", "-1", "0.25x", "nan", "inf", "1e40", "1e-50", " "}) {
        SCOPED_TRACE(text);
        typeGridSpacing(text);
        EXPECT_FLOAT_EQ(0.125f, view->gridSpacing());
        EXPECT_FLOAT_EQ(0.125f, inspector->gridSpacingTextField().floatValue());
        // A refused text must leave no step behind, so the count stays 0 through the whole loop.
        EXPECT_EQ(0u, undoCount());
    }
    // Spaces around a number are accepted, although a single space alone was refused above.
    typeGridSpacing(" 0.25 ");
    EXPECT_FLOAT_EQ(0.25f, view->gridSpacing());
    EXPECT_EQ("Undo Grid Spacing Change", undoTitle());
    // Ending the edit again with the same value records nothing more.
    typeGridSpacing("0.25");
    EXPECT_EQ(1u, undoCount());
    undoLastStep();
    EXPECT_FLOAT_EQ(0.125f, view->gridSpacing());
}

TEST_F(DVInspectorTest, GridSnapAndMarginSwitchesRecordTheirTitlesAndUndoThroughTheView)
{
    // Each case ties a button to its action, to the view's getter and to the titles for switching
    // on and off.
    struct Case {
        NSButton& button;
        void (DVInspector::*action)(NSObject*);
        bool (DrawView::*getter)() const;
        const char* onTitle;
        const char* offTitle;
    };
    std::vector<Case> cases = {
        {inspector->showGridButton(), &DVInspector::takeShowGridFromButton, &DrawView::showGrid, "Undo Show Grid", "Undo Hide Grid"},
        {inspector->snapToGridButton(), &DVInspector::takeSnapToGridFromButton, &DrawView::snapToGrid,
         "Undo Turn Grid Snap On", "Undo Turn Grid Snap Off"},
        {inspector->drawMarginSwitch(), &DVInspector::takeDrawMarginFromSwitch, &DrawView::showMargin, "Undo Show Margin",
         "Undo Hide Margin"},
    };
    for (Case& item : cases) {
        SCOPED_TRACE(item.onTitle);
        // The margin starts on and the other two start off, so the start value decides which title
        // comes first. For the margin the first toggle gives "Undo Hide Margin" and the second
        // "Undo Show Margin".
        bool before = (view.get()->*item.getter)();
        toggle(item.button, item.action);
        EXPECT_NE(before, (view.get()->*item.getter)());
        EXPECT_EQ(before ? item.offTitle : item.onTitle, undoTitle());
        toggle(item.button, item.action);
        EXPECT_EQ(before, (view.get()->*item.getter)());
        EXPECT_EQ(before ? item.onTitle : item.offTitle, undoTitle());
        // Undoing the second change restores the first one's state through the view's setter.
        undoLastStep();
        EXPECT_NE(before, (view.get()->*item.getter)());
    }
}

TEST_F(DVInspectorTest, TheNilStringIsOneUndoStepAndReadsBackFromTheSavedFile)
{
    // The escaped bytes are one character outside ASCII in UTF-8, so the trip through the file
    // checks the encoding too.
    inspector->stringForNilObjectTextField().setStringValue(*NSString::stringWithUTF8String("n/a \xe2\x80\x94"));
    inspector->takeStringForNilObjectFromTextField(&inspector->stringForNilObjectTextField());
    nextEvent();
    EXPECT_EQ("Undo Default Substitution String Change", undoTitle());
    std::string path = folder() + "/Nil.rpt";
    // The answer is prepared before save, which asks the file panel for a path.
    panels->answerFilePanel({NSOKButton, {path}});
    view->save(nullptr);
    Ref<QLDocumentInfo> read = QLDocumentInfo::documentInfoWithPath(NSString::stringWithUTF8String(path).get());
    EXPECT_EQ("n/a \xe2\x80\x94", read->stringForNilObject()->UTF8String());
    // The document read back replaces the one in the view, so the field below can only show what
    // the file held.
    view->setDocumentInfo(read);
    inspector->resetInspector(nullptr);
    EXPECT_EQ("n/a \xe2\x80\x94", inspector->stringForNilObjectTextField().stringValue()->UTF8String());
}

TEST_F(DVInspectorTest, ThePageFollowsTheMainDocumentAndIsDisabledWithoutOne)
{
    manager->showDocumentInspector();
    Ref<NSWindow> other = make<NSWindow>(NSMakeRect(120, 120, 612, 792), NSTitledWindowMask, NSBackingStoreBuffered, false);
    Ref<DrawView> otherView = make<DrawView>(NSMakeRect(0, 0, 612, 792));
    other->contentView()->addSubview(otherView);
    other->setDelegate(otherView.get());
    NSApp->addWindow(*other);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->setGridSpacing(0.5f);
    document->setShowGrid(true);
    document->setPdfFlags(2);
    document->pages()->addObject(QLShape::shape());
    otherView->setDocumentInfo(document);
    other->makeKeyAndOrderFront();
    other->makeMainWindow();
    // No refill is called here: with the document page shown, the event after the change of main
    // window is enough for the fields to follow.
    nextEvent();
    EXPECT_FLOAT_EQ(0.5f, inspector->gridSpacingTextField().floatValue());
    EXPECT_EQ(1, inspector->showGridButton().state());
    EXPECT_EQ((std::vector<int>{2}), pdfSwitchesOn());
    // Changes go to the main document only.
    toggle(inspector->snapToGridButton(), &DVInspector::takeSnapToGridFromButton);
    EXPECT_TRUE(otherView->snapToGrid());
    EXPECT_FALSE(view->snapToGrid());

    // Both windows close, so that no main view is left; the assertion below guards the checks that
    // rely on this.
    other->close();
    window->close();
    nextEvent();
    inspector->resetInspector(nullptr);
    ASSERT_EQ(nullptr, DrawView::mainDrawView());
    EXPECT_FALSE(inspector->gridSpacingTextField().isEnabled());
    EXPECT_FALSE(inspector->showGridButton().isEnabled());
    EXPECT_FALSE(inspector->snapToGridButton().isEnabled());
    EXPECT_FALSE(inspector->drawMarginSwitch().isEnabled());
    EXPECT_FALSE(inspector->stringForNilObjectTextField().isEnabled());
    // Without a document the actions change nothing and do not fail.
    typeGridSpacing("2");
    // There is no document left to compare with, so the test passes if both actions return.
    clickPDFSwitch(1);
}

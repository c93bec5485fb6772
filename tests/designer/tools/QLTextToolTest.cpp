// The text tool: texts made and opened by a click, edited in place over a storage shared with
// the inspector, committed as one "Text Change" into the text that was edited, tags dropped on
// the editor, overflow texts and the inspector's switches.
#include "tests/designer/tools/ToolsFixture.h"

#include "designer/app/DesignerFontResources.h"
#include "designer/editor/QLShapeNotifier.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLTableTool.h"
#include "designer/tools/QLText+Tools.h"
#include "designer/tools/QLTextTool.h"
#include "designer/tools/SelectTool.h"
#include "designer/widgets/NSView+QLViewDrag.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLTextFinder.h"

#include "engine/model/QLOverflowText.h"
#include "engine/model/QLText.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLTextLayout.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/back/HeadlessWindowServer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives the shared text tool with clicks and keys on a document view. A text opens for editing
// when it becomes the super-selected shape, and closing it commits the editor's content; the tests
// use either a click on empty page or superSelectShape(nullptr) for that. The same tool object
// also serves the inspector, so several tests reach one text storage through both.
class TextToolTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // The designer's fonts, measured as on screen.
        server = dynamic_cast<HeadlessWindowServer*>(&WindowServer::sharedServer());
        // The cast gives null for any other window server; the fonts then stay as they are, and
        // TearDown skips the reset in the same way.
        if (server)
            server->setFontResources(make<DesignerFontResources>());
        // The instance is shared, so an editor left open would carry over into the next test;
        // TearDown closes it for that reason.
        tool = QLTextTool::sharedInstance();
        documentView();
    }
    // The editor is closed while the view, the tool and the fonts it may still use are in place.
    // The base fixture is torn down last, since the view comes from there.
    void TearDown() override
    {
        // The open editor goes with the super-selection.
        if (view)
            view->superSelectShape(nullptr);
        tool = nullptr;
        if (server)
            server->setFontResources(nullptr);
        ToolsTest::TearDown();
    }

    // Adds a text directly to the page in Helvetica 12. It also empties the undo manager, so a
    // test starts with no steps, and calling it in the middle of a test discards whatever was
    // recorded before.
    Ref<QLText> addText(NSRect bounds, const char* string)
    {
        Ref<QLText> text = make<QLText>();
        text->setBoundsInParentCoords(bounds);
        Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12);
        text->setAttributedString(NSAttributedString::attributedStringWithString(
            *NSString::stringWithUTF8String(string), NSDictionary::dictionaryWithKeysAndObjects({{NSString::stringWithUTF8String("NSFont"), font}})));
        view->mainShape()->addChild(text);
        view->undoManager()->emptyUndoManager();
        return text;
    }
    // Sends one key for each byte, which suits ASCII only: a multi-byte UTF-8 character would
    // arrive in pieces. An empty string sends no key.
    void type(const char* characters)
    {
        for (const char* c = characters; *c; ++c)
            key(static_cast<char16_t>(*c));
    }
    // A text without an attributed string reads as "", the same as one holding an empty string.
    static std::string string(const QLText& text)
    {
        Ref<NSAttributedString> string = text.attributedString();
        return string ? string->string()->UTF8String() : "";
    }
    // New shapes are appended, so the last child is the newest. The result is null if that child
    // is no text or there is none, and the pointer is borrowed from the page.
    QLText* lastText() const { return dynamic_cast<QLText*>(view->mainShape()->children()->lastObject().get()); }

    Ref<QLTextTool> tool;
    // Stays null when the window server is not the headless one.
    HeadlessWindowServer* server = nullptr;
};

} // namespace

TEST_F(TextToolTest, AClickOnEmptySpaceAddsATextEightCharactersWideAndOpensIt)
{
    pickTool("QLText");
    click(NSMakePoint(100, 200));
    QLText* text = lastText();
    ASSERT_TRUE(text);
    // Eight widths of the default font's bounding box and one height, centred vertically on the
    // click, one point wider on the left and two taller above and below.
    NSRect box = QLTextTool::defaultFont()->boundingRectForFont();
    // Rounded up before halving. For a font box 13.2 high, the height becomes 14 and the text
    // starts at 200 - 7 - 2 = 191 and is 18 high, so its middle falls on the click at 200.
    float height = std::ceil(NSHeight(box));
    // The text's bounds are in its own coordinates, while the click was given in those of the
    // page.
    NSRect bounds = text->convertRectToShape(text->bounds(), view->mainShape());
    EXPECT_FLOAT_EQ(99, NSMinX(bounds));
    EXPECT_FLOAT_EQ(200 - height / 2 - 2, NSMinY(bounds));
    // The left edge is one point out at 99, so the extra 2 leaves one point on each side. A box
    // 10.3 wide gives 82.4, rounded up to 83, and a width of 85.
    EXPECT_FLOAT_EQ(std::ceil(8 * NSWidth(box)) + 2, NSWidth(bounds));
    EXPECT_FLOAT_EQ(height + 4, NSHeight(bounds));
    EXPECT_EQ("Undo Add Text", undoTitle());
    EXPECT_EQ(text, view->superSelectedShape());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    // Being first responder is what lets the user type straight after the click.
    EXPECT_EQ(editor, view->window()->firstResponder());
    // One click uses up the text tool; the next click then selects, or closes the editor, instead
    // of adding another text.
    EXPECT_TRUE(manager->currentTool()->isKindOfClass(SelectTool::staticClass()));
    // The editor lays out the tool's own storage and not a copy, which is how inspector and editor
    // show the same characters.
    EXPECT_EQ(&tool->textStorage(), editor->layoutManager()->textStorage().get());
}

TEST_F(TextToolTest, TypingAndClickingAwayIsOneTextChangeAndNoTypingIsNone)
{
    struct Row {
        const char* typed;
        const char* undo;
        std::size_t steps;
    };
    // Adding the text is one step and committing typed characters is a second; closing an
    // untouched text adds none.
    const Row rows[] = {{"abc", "Undo Text Change", 2}, {"", "Undo Add Text", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        view->undoManager()->emptyUndoManager();
        pickTool("QLText");
        // The step count also spreads the clicks, at y 400 for the first row and 300 for the
        // second, so the second click does not hit the first text.
        click(NSMakePoint(100, 200 + 100 * static_cast<float>(row.steps)));
        QLText* text = lastText();
        ASSERT_TRUE(text);
        type(row.typed);
        // Away from the text, with the select tool.
        click(NSMakePoint(500, 700));
        EXPECT_EQ(nullptr, tool->editorOfText(*text));
        EXPECT_EQ(row.typed, string(*text));
        EXPECT_EQ(row.undo, undoTitle());
        EXPECT_EQ(row.steps, view->undoManager()->undoTitles().size());
    }
    // The typed text keeps the default font.
    pickTool("QLText");
    // Placed apart from the two texts above, so it makes a new one.
    click(NSMakePoint(100, 500));
    type("x");
    click(NSMakePoint(500, 700));
    // Reading an attribute at index 0 needs at least one character, hence the "x".
    Ref<NSObject> font = lastText()->attributedString()->attributeAtIndex(*NSString::stringWithUTF8String("NSFont"), 0);
    ASSERT_TRUE(dynamic_cast<QLFont*>(font.get()));
    EXPECT_EQ("Helvetica", static_cast<QLFont&>(*font).fontName()->UTF8String());
}

TEST_F(TextToolTest, AClickOnATextOpensItWithTheCaretAfterTheGlyphUnderTheMouse)
{
    Ref<QLText> text = addText(NSMakeRect(100, 300, 200, 20), "Hello");
    // Compared after the click to show that the existing text was opened and no new one was added.
    std::size_t children = view->mainShape()->children()->count();
    pickTool("QLText");
    // Into the middle of the "H": the caret goes after it.
    click(NSMakePoint(100 + 2 + 4, 310));
    EXPECT_EQ(children, view->mainShape()->children()->count());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    EXPECT_EQ("Hello", std::string(editor->string()->UTF8String()));
    EXPECT_EQ(1u, editor->selectedRange().location);
    // Opening a text without changing it records nothing.
    EXPECT_EQ("", undoTitle());
}

TEST_F(TextToolTest, AnEditGoesIntoTheTextItWasLoadedFromEvenWhenTheSelectionMovedOn)
{
    Ref<QLText> edited = addText(NSMakeRect(100, 300, 200, 20), "first");
    Ref<QLText> other = addText(NSMakeRect(100, 400, 200, 20), "second");
    view->selectShape(edited.get());
    // Loads the selected text into the storage that the inspector's text view edits.
    tool->resetInspector(nullptr);
    ASSERT_TRUE(tool->textView());
    // Position 5 is the end of "first", so the insertion extends the word.
    tool->textView()->setSelectedRange(NSMakeRange(5, 0));
    tool->textView()->insertText(*NSString::stringWithUTF8String(" edit"));
    // The edit is still uncommitted here, so the tool has to remember which text it loaded instead
    // of asking for the selection when editing ends.
    view->selectShape(other.get());
    // The inspector's text view ends editing after the view selected another text.
    tool->textShouldEndEditing(tool->textView().get());
    EXPECT_EQ("first edit", string(*edited));
    EXPECT_EQ("second", string(*other));
    EXPECT_EQ("Undo Text Change", undoTitle());
    // Loading the other text keeps nothing pending: no second change.
    tool->resetInspector(nullptr);
    // The storage was reloaded after the commit. Had the old edit still counted as pending, it
    // would have been written a second time.
    EXPECT_EQ("second", std::string(tool->textStorage().string()->UTF8String()));
    EXPECT_EQ(1u, view->undoManager()->undoTitles().size());
}

TEST_F(TextToolTest, ADroppedTagBecomesAnEmptyTextOrIsAppendedAfterASpace)
{
    struct Row {
        const char* text;
        const char* result;
    };
    // The separating space is added only when there is text before the tag.
    const Row rows[] = {{"Hello", "Hello @name@"}, {"", "@name@"}};
    // Dropped as a drag delivers it: through the drop dispatch every view shares.
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
    // The type is declared before its string is set, because a pasteboard takes data for declared
    // types.
    pasteboard->declareTypes({QuilloraSubstitutionTagPboardType});
    pasteboard->setStringForType(*NSString::stringWithUTF8String("@name@"), QuilloraSubstitutionTagPboardType);
    float y = 300;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The increment happens inside the call, so the two texts lie at y 350 and 400 and do not
        // overlap.
        Ref<QLText> text = addText(NSMakeRect(100, y += 50, 200, 20), row.text);
        view->superSelectShape(text.get());
        QLTextToolText* editor = tool->editorOfText(*text);
        ASSERT_TRUE(editor);
        // Dropped wherever the caret is.
        editor->setSelectedRange(NSMakeRange(0, 0));
        Ref<NSDraggingInfo> info =
            NSDraggingInfo::draggingInfo(nullptr, pasteboard, NSZeroPoint, NSZeroPoint, nullptr, NSDragOperationGeneric);
        EXPECT_TRUE(ql::concludeDragOperation(*editor, *info));
        // Closing the editor commits the drop; until then the characters are in the editor's
        // storage and not yet in the text.
        view->superSelectShape(nullptr);
        EXPECT_EQ(row.result, string(*text));
    }
    EXPECT_TRUE(tool->editorOfText(*lastText()) == nullptr);
}

TEST_F(TextToolTest, ADroppedStringThatIsNoTagIsRefusedAndChangesNothing)
{
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
    pasteboard->declareTypes({QuilloraSubstitutionTagPboardType});
    // The string has an @ at both ends, so the delimiters alone do not make a tag: what stands
    // between them counts as well.
    pasteboard->setStringForType(*NSString::stringWithUTF8String("@name; rm -rf /@"), QuilloraSubstitutionTagPboardType);
    Ref<QLText> text = addText(NSMakeRect(100, 350, 200, 20), "Hello");
    view->superSelectShape(text.get());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    Ref<NSDraggingInfo> info =
        NSDraggingInfo::draggingInfo(nullptr, pasteboard, NSZeroPoint, NSZeroPoint, nullptr, NSDragOperationGeneric);
    ql::concludeDragOperation(*editor, *info);
    // Closes the editor so that anything the drop had inserted would now appear in the text.
    view->superSelectShape(nullptr);
    EXPECT_EQ("Hello", string(*text));
}

TEST_F(TextToolTest, TheOverflowButtonAddsALinkedTextAsAnUndoableStep)
{
    Ref<QLText> text = addText(NSMakeRect(100, 300, 200, 20), "Hello");
    view->selectShape(text.get());
    std::size_t children = view->mainShape()->children()->count();
    // The inspector is requested before its controls are used.
    tool->shapeInspector();
    ASSERT_TRUE(tool->createOverflowShapeButton());
    // The control itself is the argument, so one method handles the button, the switches and the
    // pop-up by telling which was passed.
    tool->takeValueFromControl(tool->createOverflowShapeButton().get());
    ASSERT_EQ(children + 1, view->mainShape()->children()->count());
    auto* overflow = dynamic_cast<QLOverflowText*>(lastText());
    ASSERT_TRUE(overflow);
    // The link runs from the new text back to the one it continues.
    EXPECT_EQ(text, overflow->previousText());
    NSRect moved = overflow->convertRectToShape(overflow->bounds(), view->mainShape());
    // The new text keeps the size of the original and is shifted by 5 points both ways, from 100,
    // 300 to 105, 305, so it does not hide it completely.
    EXPECT_TRUE(NSEqualRects(NSMakeRect(105, 305, 200, 20), moved));
    EXPECT_EQ("Undo Add Overflow Text", undoTitle());
    undo();
    EXPECT_EQ(children, view->mainShape()->children()->count());
}

TEST_F(TextToolTest, TheInspectorSwitchesNameTheirSteps)
{
    Ref<QLText> text = addText(NSMakeRect(100, 300, 200, 20), "Hello");
    view->selectShape(text.get());
    tool->shapeInspector();
    struct Row {
        NSButton* button;
        int state;
        const char* undo;
        // A pointer to the getter lets each row name the property its switch must change.
        bool (QLText::*flag)() const;
    };
    // Each switch goes on and then off, because the undo title depends on the new state.
    const Row rows[] = {
        {tool->drawsSelectionRectSwitch().get(), 1, "Undo Set Draws Selection Rect", &QLText::drawsSelectionRect},
        {tool->drawsSelectionRectSwitch().get(), 0, "Undo Set Doesn't Draw Selection Rect", &QLText::drawsSelectionRect},
        {tool->wrapsSwitch().get(), 1, "Undo Set Wraps", &QLText::wraps},
        {tool->wrapsSwitch().get(), 0, "Undo Set Doesn't Wrap", &QLText::wraps},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.undo);
        ASSERT_TRUE(row.button);
        // Setting the state sends no action by itself here, so the tool is told in the next line,
        // as a click would do.
        row.button->setState(row.state);
        tool->takeValueFromControl(row.button);
        EXPECT_EQ(row.undo, undoTitle());
        EXPECT_EQ(row.state != 0, ((*text).*row.flag)());
    }
    tool->verticalAlignmentPopUpButton()->selectItemAtIndex(2);
    tool->takeValueFromControl(tool->verticalAlignmentPopUpButton().get());
    // The index of the chosen item is stored as the alignment value.
    EXPECT_EQ(2, text->verticalAlignment());
    EXPECT_EQ("Undo Change Vertical Alignment", undoTitle());
}

TEST_F(TextToolTest, TheEditorBreaksLinesWhereTheEngineLaysTheTextOut)
{
    const char* words = "The quick brown fox jumps over the lazy dog and files five flat fifths";
    // Long enough for a width of 90 to force several breaks, which the comparison needs.
    Ref<QLText> text = addText(NSMakeRect(100, 300, 90, 120), words);
    view->superSelectShape(text.get());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    // Equal widths come first: with different ones the breaks could not be expected to agree.
    EXPECT_FLOAT_EQ(NSWidth(text->textLayoutRect()), editor->layoutManager()->lineWidth());
    std::vector<NSUInteger> shown;
    // Collects where each line's first run starts, which may differ from where its character range
    // starts. A range from 10 with a first run at 11 gives 10 + (11 - 10) = 11. A line without
    // runs falls back to the start of its range.
    for (const NSLineFragment& line : editor->layoutManager()->lines())
        shown.push_back(line.characterRange.location + (line.runs.empty() ? 0 : line.runs.front().location - line.characterRange.location));
    std::vector<NSUInteger> printed;
    Ref<QLTextLayout> layout = text->beginTextLayout();
    ASSERT_TRUE(layout);
    QLTextLayout::Fragment fragment;
    float baseline = -1;
    // The engine may return several fragments for one line. They share a y origin, so an index is
    // stored only when y changes, giving one entry per line like the list above.
    while (layout->nextFragment(fragment)) {
        if (fragment.origin.y != baseline)
            printed.push_back(fragment.characterIndex);
        baseline = fragment.origin.y;
    }
    // Guards against a comparison of two short lists that would agree without any real wrapping.
    EXPECT_GE(printed.size(), 4u);
    EXPECT_EQ(printed, shown);
}

TEST_F(TextToolTest, TheEditorsSelectionBecomesTheFindString)
{
    Ref<QLText> text = addText(NSMakeRect(100, 300, 200, 20), "Hello world");
    view->superSelectShape(text.get());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    struct Row {
        NSRange selection;
        const char* find;
    };
    // Characters 6 to 10 are "world". The empty selection comes second, so the find string must
    // really be cleared from "world" and not just start out empty.
    const Row rows[] = {{{6, 5}, "world"}, {{3, 0}, ""}};
    for (const Row& row : rows) {
        editor->setSelectedRange(row.selection);
        // The command counts as handled even when nothing is selected.
        EXPECT_TRUE(editor->tryToPerform(SEL("enterSelection:"), nullptr));
        EXPECT_EQ(row.find, std::string(QLTextFinder::sharedInstance()->findString()->UTF8String()));
    }
}

TEST_F(TextToolTest, TheCaretOnAnEmptyLineStandsWhereTheFirstCharacterTypedThereWillStand)
{
    Ref<QLText> text = addText(NSMakeRect(100, 300, 200, 80), "");
    view->superSelectShape(text.get());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    // An empty text has no character to take a font from, so the editor is given one for measuring
    // the caret.
    editor->setFont(QLTextTool::defaultFont());
    struct Row {
        const char* text;
        NSUInteger index;
    };
    // An empty text, after a final newline, between two newlines, before a first newline.
    const Row rows[] = {{"", 0}, {"abc\n", 4}, {"a\n\nb", 2}, {"\nb", 0}, {"a\n\n", 3}, {"a\n\n", 2}};
    NSLayoutManager& layout = *editor->layoutManager();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " at " + std::to_string(row.index));
        editor->setString(*NSString::stringWithUTF8String(row.text));
        // The baseline is a distance subtracted from the container origin's y. The click below
        // therefore lands 2 points off the baseline within the line and 20 points to the right of
        // the caret, past the end of the empty line.
        NSLayoutManager::Caret empty = layout.caretForCharacterIndex(row.index, editor->font().get());
        // A click on the empty line puts the caret there.
        EXPECT_EQ(row.index, editor->characterIndexForPoint(NSMakePoint(editor->textContainerOrigin().x + empty.x + 20,
                                                                        editor->textContainerOrigin().y - empty.baseline + 2)));
        editor->setSelectedRange(NSMakeRange(row.index, 0));
        type("x");
        // Asks for the same index again, now the position in front of the typed "x", so the two
        // carets can be compared directly.
        NSLayoutManager::Caret typed = layout.caretForCharacterIndex(row.index, editor->font().get());
        EXPECT_FLOAT_EQ(typed.x, empty.x);
        EXPECT_FLOAT_EQ(typed.baseline, empty.baseline);
        EXPECT_FLOAT_EQ(typed.ascender, empty.ascender);
    }
}

TEST_F(TextToolTest, ResizingOrEditingATextRedisplaysTheTextsThatContinueIt)
{
    // Too small for its words, so the rest has to flow on into the continuing texts.
    Ref<QLText> text = addText(NSMakeRect(100, 300, 60, 20), "The quick brown fox jumps over the lazy dog");
    Ref<QLText> unrelated = addText(NSMakeRect(100, 100, 60, 20), "Other");
    QLOverflowText* overflow = ql::createOverflowShape(*text);
    ASSERT_TRUE(overflow);
    overflow->translateBySize(NSMakeSize(0, 100));
    // Continues the overflow text and not the first one, making a chain of three: a change at the
    // head has to reach the second link as well.
    QLOverflowText* further = ql::createOverflowShape(*overflow);
    ASSERT_TRUE(further);
    std::vector<QLShape*> marked;
    // Serves only as a unique address under which the observer is registered and later removed.
    const char observer = 0;
    NSNotificationCenter::defaultCenter()->addObserver(
        &observer, [&](NSNotification& notification) { marked.push_back(QLChangedShape(notification)); },
        QLShapeNeedsDisplayNotification(), nullptr);
    auto markedShape = [&](QLShape* shape) { return std::find(marked.begin(), marked.end(), shape) != marked.end(); };
    struct Row {
        const char* change;
        void (QLShape::*setter)(float);
        float value;
    };
    // Either dimension changes how many characters fit, so both setters must notify the rest of
    // the chain.
    const Row rows[] = {{"width", &QLShape::setWidth, 90}, {"height", &QLShape::setHeight, 30}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        marked.clear();
        ((*text).*row.setter)(row.value);
        EXPECT_TRUE(markedShape(overflow));
        EXPECT_TRUE(markedShape(further));
    }
    // An edit committed into the text re-flows them too.
    view->superSelectShape(text.get());
    // The caret goes to the front, so the two characters typed push all the following words along.
    tool->editorOfText(*text)->setSelectedRange(NSMakeRange(0, 0));
    type("A ");
    // Cleared after typing, so the marks checked below come from the commit and not from the keys.
    marked.clear();
    click(NSMakePoint(500, 700));
    EXPECT_EQ("A The quick brown fox jumps over the lazy dog", string(*text));
    EXPECT_TRUE(markedShape(overflow));
    EXPECT_TRUE(markedShape(further));
    // Another text's change leaves them alone.
    marked.clear();
    unrelated->setWidth(70);
    EXPECT_FALSE(markedShape(overflow));
    // The observer captures local variables by reference, so it has to be removed before they go
    // out of scope.
    NSNotificationCenter::defaultCenter()->removeObserver(&observer);
}

TEST_F(TextToolTest, UseSelectionForFindInTheMenuTakesTheEditorsSelectionAndNothingElse)
{
    // Installs the application's main menu, which the item lookup and the Command-E key below
    // depend on.
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("MainMenu"), NSApp);
    Ref<NSMenuItem> item = NSApp->mainMenu()
                               ->itemWithTitle(*NSString::stringWithUTF8String("Tools"))
                               ->submenu()
                               ->itemWithTitle(*NSString::stringWithUTF8String("Use Selection for Find"));
    ASSERT_TRUE(item);
    EXPECT_EQ("e", std::string(item->keyEquivalent()->UTF8String()));
    // A known value tells "left alone" apart from "cleared", which an empty find string could not.
    QLTextFinder::sharedInstance()->setFindString(*NSString::stringWithUTF8String("before"));
    // The main menu's welcome panel came forward: the document is worked on again.
    view->window()->makeKeyAndOrderFront();
    // Without a text being edited the command finds no selection: the find string stays.
    view->window()->makeFirstResponder(view.get());
    key(u'e', NSCommandKeyMask);
    EXPECT_EQ("before", std::string(QLTextFinder::sharedInstance()->findString()->UTF8String()));

    // The @ stands at 7, so the range from 8 with length 6 covers "amount" without its delimiters.
    Ref<QLText> text = addText(NSMakeRect(100, 300, 200, 20), "Total: @amount@");
    view->superSelectShape(text.get());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    editor->setSelectedRange(NSMakeRange(8, 6));
    key(u'e', NSCommandKeyMask);
    EXPECT_EQ("amount", std::string(QLTextFinder::sharedInstance()->findString()->UTF8String()));
    // The key went to the menu, not into the text.
    EXPECT_EQ("Total: @amount@", std::string(editor->string()->UTF8String()));
}

TEST_F(TextToolTest, TheIBeamShowsOverThePageWithTheTextToolAndOverTheEditorAndTypingHidesThePointer)
{
    // Moves the mouse and handles the event before reading the cursor. The move also ends the
    // hiding of the pointer, so calling it changes state.
    auto cursorAt = [&](NSPoint point) {
        post(NSMouseMoved, point, 0, 0);
        dispatch();
        return NSCursor::currentCursor()->shape();
    };
    EXPECT_EQ(NSCursor::Shape::Arrow, cursorAt(NSMakePoint(300, 300)));
    pickTool("QLText");
    // Picked in the palette: the page shows the tool's cursor once the mouse is back over it.
    EXPECT_EQ(NSCursor::Shape::IBeam, cursorAt(NSMakePoint(300, 300)));
    click(NSMakePoint(100, 200));
    QLText* text = lastText();
    ASSERT_TRUE(text && tool->editorOfText(*text));
    // The new text is open: the pointer stays out of the way until the mouse moves.
    EXPECT_TRUE(NSCursor::isHiddenUntilMouseMoves());
    // The new text starts at x 99 and is centred on y 200, so this point lies inside the editor,
    // while 300, 300 is open page.
    EXPECT_EQ(NSCursor::Shape::IBeam, cursorAt(NSMakePoint(104, 200)));
    EXPECT_FALSE(NSCursor::isHiddenUntilMouseMoves());
    // Back to the select tool: the arrow over the page, the I-beam over the editor.
    EXPECT_EQ(NSCursor::Shape::Arrow, cursorAt(NSMakePoint(300, 300)));
    EXPECT_EQ(NSCursor::Shape::IBeam, cursorAt(NSMakePoint(104, 200)));
    type("ab");
    EXPECT_TRUE(NSCursor::isHiddenUntilMouseMoves());
    // Called just for its mouse move, which brings the pointer back after typing.
    cursorAt(NSMakePoint(105, 200));
    EXPECT_FALSE(NSCursor::isHiddenUntilMouseMoves());
    // The editor closed: the arrow where it was.
    click(NSMakePoint(500, 700));
    EXPECT_EQ(NSCursor::Shape::Arrow, cursorAt(NSMakePoint(104, 200)));
}

TEST_F(TextToolTest, TheTextInspectorSitsUnderTheMasterBrowserWhosePickedTagIsTypedIntoTheEditedText)
{
    Ref<QLText> text = addText(NSMakeRect(100, 300, 200, 20), "Printed ");
    view->selectShape(text.get());
    // The table tool owns the master inspector, its attributes browser and the accessory view
    // below it.
    Ref<QLTableTool> tables = QLTableTool::sharedInstance();
    // The selection tool shows the master inspector for a text, as the inspector panel does.
    Ref<NSObject> master = manager->selectTool()->inspectorForInspectorView(nullptr);
    ASSERT_TRUE(master);
    EXPECT_EQ(tables->masterShapeInspector(), master);
    QLInspectorView* accessory = tables->accessoryInspector();
    ASSERT_TRUE(accessory);
    EXPECT_EQ(tool, accessory->inspectorAtIndex(0));
    // Asked for with the accessory view, the tool returns its own inspector; asked for without
    // one, the selection tool returned the master. Mixing the two up would nest the master inside
    // itself.
    Ref<NSObject> textInspector = tool->inspectorForInspectorView(accessory);
    ASSERT_TRUE(textInspector);
    EXPECT_NE(master, textInspector);
    NSBrowser* browser = tables->attributesBrowser();
    ASSERT_TRUE(browser);
    // The browser is shared, so its target must point to the text tool while a text is inspected;
    // otherwise a picked tag would go elsewhere.
    EXPECT_EQ(tool.get(), browser->target());
    EXPECT_EQ(SEL("browserDidChangeSelection:"), browser->action());
    // Refreshed through the master, the text inspector shows the text.
    manager->selectTool()->resetInspector(nullptr);
    ASSERT_TRUE(tool->textView());
    EXPECT_EQ("Printed ", std::string(tool->textView()->string()->UTF8String()));

    // A default tag picked while the text is edited goes in at the caret.
    view->superSelectShape(text.get());
    QLTextToolText* editor = tool->editorOfText(*text);
    ASSERT_TRUE(editor);
    // Position 8 is the end of "Printed ", behind its space.
    editor->setSelectedRange(NSMakeRange(8, 0));
    NSMatrix* tags = browser->matrixInColumn(0);
    ASSERT_TRUE(tags && tags->numberOfRows() > 0);
    browser->selectRowInColumn(0, 0);
    // The row was selected by code, so the browser's action is called by hand.
    tool->browserDidChangeSelection(browser);
    view->superSelectShape(nullptr);
    // The tag goes in as it is, with no extra space, unlike a tag dropped on the editor.
    EXPECT_EQ("Printed @Date@", string(*text));
}

TEST_F(TextToolTest, TheTextInspectorShowsTheSelectedTextAtEveryRefreshAndNothingOnceTheSelectionIsGone)
{
    Ref<QLText> city = addText(NSMakeRect(100, 300, 200, 20), "@city@");
    Ref<QLText> number = addText(NSMakeRect(100, 400, 200, 20), "@number@");
    // Goes through the selection tool, and so through the master inspector, rather than straight
    // to the text tool.
    auto refresh = [&] { manager->selectTool()->resetInspector(nullptr); };
    auto shown = [&] { return std::string(tool->textView()->string()->UTF8String()); };
    view->selectShape(city.get());
    refresh();
    ASSERT_TRUE(tool->textView());
    EXPECT_EQ("@city@", shown());
    // A tag dragged from the inspector panel: the panel is key when the new text is selected.
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(760, 200, 272, 540), NSTitledWindowMask, NSBackingStoreBuffered, false);
    NSApp->addWindow(*panel);
    panel->makeKeyAndOrderFront();
    view->selectShape(number.get());
    refresh();
    EXPECT_EQ("@number@", shown());
    EXPECT_TRUE(tool->textView()->isEditable());
    // An edit in the field goes into the text it shows.
    tool->textView()->setSelectedRange(NSMakeRange(8, 0));
    // The caret was set to 8, the end of "@number@", so the insertion follows the closing @.
    tool->textView()->insertText(*NSString::stringWithUTF8String(" no."));
    tool->textShouldEndEditing(tool->textView().get());
    EXPECT_EQ("@number@ no.", string(*number));
    EXPECT_EQ("@city@", string(*city));
    panel->close();

    // Deleted: the field shows nothing and takes no edit.
    view->window()->makeKeyAndOrderFront();
    view->selectShape(city.get());
    refresh();
    EXPECT_EQ("@city@", shown());
    // Taken before the deletion, so the final count can show that the deletion added one step and
    // the stray edit none.
    std::size_t steps = view->undoManager()->undoTitles().size();
    view->deleteSelection(nullptr);
    // The text has left the page, but the test's reference keeps it alive, so its string can still
    // be checked below.
    ASSERT_TRUE(city->parent() == nullptr);
    // As the table tool's master inspector refreshes it while a row stays super-selected.
    tool->resetInspector(QLTableTool::sharedInstance()->accessoryInspector());
    EXPECT_EQ("", shown());
    EXPECT_FALSE(tool->textView()->isEditable());
    // Inserted by code although the field is not editable, to show that with no text loaded the
    // commit has nowhere to write.
    tool->textView()->insertText(*NSString::stringWithUTF8String("stray"));
    tool->textShouldEndEditing(tool->textView().get());
    EXPECT_EQ("@city@", string(*city));
    EXPECT_EQ("@number@ no.", string(*number));
    EXPECT_EQ(steps + 1, view->undoManager()->undoTitles().size());
}

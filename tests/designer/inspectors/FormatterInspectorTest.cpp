// The formatter inspector: the key around the caret, the pages for numbers and dates, and what
// each control writes as the key's "Formatter".
#include "tests/designer/DesignerFixture.h"

#include "designer/inspectors/DateFormatterInspector.h"
#include "designer/inspectors/FormatterInspector.h"
#include "designer/inspectors/NSTextView+FormatterInspector.h"
#include "designer/inspectors/NumberFormatterInspector.h"

#include "engine/foundation/NSDateFormatterDeluxe.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"

#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextView.h"
#include "platform/kit/NSWindow.h"

#include <string>

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// Each test starts with the caret at 10 in "Total: @amount@ due". The signs stand at 7 and 14 and
// the key "amount" covers 8 to 13, which are the indexes the tests probe.
class FormatterInspectorTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        window = make<NSWindow>(NSMakeRect(0, 0, 400, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
        textView = make<NSTextView>(NSMakeRect(10, 10, 380, 180));
        window->contentView()->addSubview(textView);
        NSApp->addWindow(*window);
        window->makeKeyAndOrderFront();
        // The inspector finds its text through the window's first responder, so the text view must
        // hold that place before a page is selected.
        window->makeFirstResponder(textView.get());
        textView->setString(*text("Total: @amount@ due"));
        textView->setSelectedRange(NSMakeRange(10, 0));
        inspector = FormatterInspector::sharedInstance();
        // Selecting page 0 takes a formatter away, so each test begins with a bare key whatever
        // page the shared inspector was left on.
        inspector->inspectorView()->selectInspectorAtIndex(0);
    }
    void TearDown() override
    {
        // Goes back to page 0 while the window and its text view still exist, since the inspector
        // lives on after the test.
        inspector->inspectorView()->selectInspectorAtIndex(0);
        inspector = nullptr;
        window->close();
        window = nullptr;
        DesignerTest::TearDown();
    }
    // Null means that the character carries no "Formatter"; the index must lie inside the text.
    Ref<NSObject> formatterAt(NSUInteger index) const
    {
        return textView->textStorage().attributeAtIndex(*text("Formatter"), index);
    }
    // Selecting page 1 also attaches the default number formatter to the key, so calling this
    // already changes the text. The cast to a reference throws if the selected page is of another
    // type.
    NumberFormatterInspector& numberPage()
    {
        inspector->inspectorView()->selectInspectorAtIndex(1);
        return dynamic_cast<NumberFormatterInspector&>(*inspector->inspectorView()->selectedInspector());
    }

    Ref<NSWindow> window;
    Ref<NSTextView> textView;
    Ref<FormatterInspector> inspector;
};

// A number formatter gives its whole format, with positive and negative parts joined by a
// semicolon; a date formatter gives its pattern. Other objects give an empty string, which equals
// none of the expected formats.
std::string formatOf(const Ref<NSObject>& formatter)
{
    if (auto number = ref_cast<NSNumberFormatterDeluxe>(formatter))
        return number->format()->UTF8String();
    if (auto date = ref_cast<NSDateFormatterDeluxe>(formatter))
        return date->dateFormat()->UTF8String();
    return "";
}

} // namespace

TEST(SmartFindFormatterRange, FindsTheTagAroundTheSelectionAndNothingBetweenTags)
{
    struct Row {
        const char* text;
        NSRange selection;
        bool found;
        NSRange key;
    };
    // The ranges found leave out the signs: {8, 6} is "amount". A caret just before the opening
    // sign (7) or just after the closing one (15) still counts as on the tag. Selection {2, 3}
    // ends before the tag and finds it too, while caret 5 between "@a@" and "@b@" finds neither. A
    // single sign makes no tag.
    const Row rows[] = {
        {"Total: @amount@ due", {7, 0}, true, {8, 6}},
        {"Total: @amount@ due", {11, 0}, true, {8, 6}},
        {"Total: @amount@ due", {14, 0}, true, {8, 6}},
        {"Total: @amount@ due", {15, 0}, true, {8, 6}},
        {"Total: @amount@ due", {2, 3}, true, {8, 6}},
        {"@a@ and @b@", {5, 0}, false, {0, 0}},
        {"@a@ and @b@", {9, 0}, true, {9, 1}},
        {"@a@ and @b@", {4, 5}, true, {9, 1}},
        {"no tag here", {3, 0}, false, {0, 0}},
        {"one @ sign", {2, 0}, false, {0, 0}},
        {"", {0, 0}, false, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " at " + std::to_string(row.selection.location));
        Ref<NSString> string = text(row.text);
        ql::KeyRange key = ql::smartFindFormatterRange(string->characters(), row.selection);
        EXPECT_EQ(row.found, key.found);
        EXPECT_EQ(row.key.location, key.range.location);
        EXPECT_EQ(row.key.length, key.range.length);
    }
}

TEST_F(FormatterInspectorTest, AFormatterGoesOnTheKeyOrOnASelectionButNeverOnAnEmptyRange)
{
    Ref<NSNumberFormatterDeluxe> formatter = make<NSNumberFormatterDeluxe>();
    ql::setFormatter(*textView, formatter.get());
    // The attribute covers 8 to 13 exactly, and the signs at 7 and 14 stay without it. Pointers
    // are compared because the text must carry this very formatter.
    EXPECT_EQ(formatter.get(), formatterAt(8).get());
    EXPECT_EQ(formatter.get(), formatterAt(13).get());
    EXPECT_FALSE(formatterAt(7));
    EXPECT_FALSE(formatterAt(14));
    EXPECT_EQ(formatter.get(), ql::formatter(*textView).get());
    // A null formatter removes the attribute from the same key.
    ql::setFormatter(*textView, nullptr);
    EXPECT_FALSE(formatterAt(8));

    // No key and no selection: nothing changes, again and again.
    textView->setString(*text("plain text"));
    textView->setSelectedRange(NSMakeRange(3, 0));
    // The stamp tells whether the storage was edited at all, which comparing the text would not
    // show.
    std::uint64_t stamp = textView->textStorage().editStamp();
    for (int refresh = 0; refresh < 3; ++refresh)
        ql::setFormatter(*textView, formatter.get());
    EXPECT_EQ(stamp, textView->textStorage().editStamp());
    // The text still accepts a formatter although the caret alone gives it no range to go on.
    EXPECT_TRUE(ql::acceptsFormatter(*textView));
    // A selection without a key takes the formatter.
    textView->setSelectedRange(NSMakeRange(0, 5));
    ql::setFormatter(*textView, formatter.get());
    // The selection {0, 5} covers 0 to 4, so index 5 is the first character left out.
    EXPECT_EQ(formatter.get(), formatterAt(4).get());
    EXPECT_FALSE(formatterAt(5));
}

TEST_F(FormatterInspectorTest, EachPageAttachesItsDefaultAndPageZeroTakesTheFormatterAway)
{
    struct Row {
        int page;
        const char* format;
    };
    // The third row returns to page 1, so a number formatter has to replace the date formatter as
    // well as the other way round.
    const Row rows[] = {{1, "$ #,##0.00;[Red]($ #,##0.00)"}, {2, "%m/%d/%y"}, {1, "$ #,##0.00;[Red]($ #,##0.00)"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        inspector->inspectorView()->selectInspectorAtIndex(row.page);
        EXPECT_EQ(row.format, formatOf(formatterAt(8)));
        // The inspector shows the page of the formatter it finds.
        inspector->appDidUpdate(nullptr);
        // The update reads the formatter back from the text; it must land on the page just picked
        // and not jump to another.
        EXPECT_EQ(row.page, inspector->inspectorView()->selectedInspectorIndex());
        EXPECT_TRUE(inspector->formattersMatrix()->isEnabled());
    }
    inspector->inspectorView()->selectInspectorAtIndex(0);
    EXPECT_FALSE(formatterAt(8));
    // With the caret at the end of a text without keys there is nothing to format.
    textView->setString(*text("plain"));
    inspector->appDidUpdate(nullptr);
    EXPECT_EQ(0, inspector->inspectorView()->selectedInspectorIndex());
    EXPECT_FALSE(inspector->formattersMatrix()->isEnabled());
}

TEST_F(FormatterInspectorTest, TheNumberPageWritesItsControlsIntoANewFormatter)
{
    NumberFormatterInspector& page = numberPage();
    // Kept for the comparison below. numberPage() has to come first, as it is what puts this
    // formatter on the key.
    Ref<NSObject> standard = formatterAt(8);
    EXPECT_EQ("$ 123,456.79", std::string(page.positiveAppearanceTextField().stringValue()->UTF8String()));
    EXPECT_EQ(1, page.negativeInRedSwitch().state());

    // The red switch takes "[Red]" off the negative format and puts it back.
    page.negativeInRedSwitch().setState(0);
    page.formatterDidChange(&page.negativeInRedSwitch());
    auto changed = ref_cast<NSNumberFormatterDeluxe>(formatterAt(8));
    ASSERT_TRUE(changed);
    // A change makes a new formatter and leaves the attached one as it was, so other text holding
    // the old object would not change with it.
    EXPECT_NE(standard.get(), changed.get());
    EXPECT_EQ("($ #,##0.00)", std::string(changed->negativeFormat()->UTF8String()));
    page.negativeInRedSwitch().setState(1);
    page.formatterDidChange(&page.negativeInRedSwitch());
    EXPECT_EQ("[Red]($ #,##0.00)", std::string(ref_cast<NSNumberFormatterDeluxe>(formatterAt(8))->negativeFormat()->UTF8String()));

    // The comma as decimal mark swaps the separators.
    page.radixSwitch().setState(1);
    page.formatterDidChange(&page.radixSwitch());
    // The switch stays on until the typed format at the end, so the formatters made in between
    // have swapped separators.
    EXPECT_EQ("$ 123.456,79", std::string(page.positiveAppearanceTextField().stringValue()->UTF8String()));

    // A minimum of 0 shows and stays; an empty field has none.
    page.minimumValueTextField().setStringValue(*text("0"));
    page.maximumValueTextField().setStringValue(*text("1000"));
    page.formatterDidChange(nullptr);
    EXPECT_EQ("0", std::string(page.minimumValueTextField().stringValue()->UTF8String()));
    // The second call reads the "0" that the first one wrote back into the field. If zero were
    // treated as no limit, the minimum would be lost here.
    page.formatterDidChange(nullptr);
    auto limited = ref_cast<NSNumberFormatterDeluxe>(formatterAt(8));
    ASSERT_TRUE(limited->minimum());
    EXPECT_FLOAT_EQ(0, limited->minimum()->floatValue());
    EXPECT_FLOAT_EQ(1000, limited->maximum()->floatValue());
    page.minimumValueTextField().setStringValue(*NSString::string());
    page.formatterDidChange(nullptr);
    // An empty field must give a null minimum, which is different from the minimum of 0 above.
    EXPECT_FALSE(ref_cast<NSNumberFormatterDeluxe>(formatterAt(8))->minimum());

    // A typed format ends up on the key.
    page.positiveFormatTextField().setStringValue(*text("#,##0.00"));
    page.radixSwitch().setState(0);
    // The comma switch was turned off first; left on, 1234.5 would come out with its separators
    // swapped. Ending the edit is what commits the typed format.
    page.controlTextShouldEndEditing(&page.positiveFormatTextField(), nullptr);
    Ref<NSString> shown = ref_cast<NSNumberFormatterDeluxe>(formatterAt(8))->stringForObjectValue(NSNumber::numberWithDouble(1234.5).get());
    EXPECT_EQ("1,234.50", std::string(shown->UTF8String()));
}

TEST_F(FormatterInspectorTest, PickingAStandardFormatAttachesIt)
{
    NumberFormatterInspector& page = numberPage();
    // Setting the selection is enough to attach the format; no action is sent. Indexes count from
    // 0, so this is the fourth in the list.
    page.standardFormattersDG().setSelectionIndexes({3});
    EXPECT_EQ("0.00;-0.00", formatOf(formatterAt(8)));
    // The list shows the attached format as picked.
    page.resetInspector(nullptr);
    ASSERT_EQ(1u, page.standardFormattersDG().selectionIndexes().size());
    EXPECT_EQ(3u, page.standardFormattersDG().selectionIndexes().front());

    inspector->inspectorView()->selectInspectorAtIndex(2);
    auto& dates = dynamic_cast<DateFormatterInspector&>(*inspector->inspectorView()->selectedInspector());
    dates.formatTextField().setStringValue(*text("%Y-%m-%d"));
    dates.controlTextShouldEndEditing(&dates.formatTextField(), nullptr);
    EXPECT_EQ("%Y-%m-%d", formatOf(formatterAt(8)));
    // The typed pattern is not one of the standard ones, so the list must show no pick.
    EXPECT_TRUE(dates.standardFormattersDG().selectionIndexes().empty());
}

TEST_F(FormatterInspectorTest, WhileThePanelIsKeyTheMainWindowsTextViewTakesTheFormatter)
{
    // The user moved to another text view, then clicked into the inspector's panel before the
    // inspector looked.
    Ref<NSTextView> other = make<NSTextView>(NSMakeRect(10, 10, 100, 50));
    window->contentView()->addSubview(other);
    other->setString(*text("Sum @total@"));
    // In "Sum @total@" the key covers 5 to 9, so the caret at 6 is inside it and index 5 below is
    // its first character.
    other->setSelectedRange(NSMakeRange(6, 0));
    window->makeFirstResponder(other.get());
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(500, 0, 272, 310), NSTitledWindowMask, NSBackingStoreBuffered, false);
    Ref<NSView> page = ref_cast<NSView>(inspector->inspectorForInspectorView(nullptr));
    ASSERT_TRUE(page);
    panel->contentView()->addSubview(page);
    NSApp->addWindow(*panel);
    panel->makeKeyAndOrderFront();
    // The case needs the panel to be key while the window stays main; without both, the checks
    // below would say nothing about which window is asked.
    ASSERT_EQ(panel.get(), NSApp->keyWindow());
    ASSERT_EQ(window.get(), NSApp->mainWindow());
    inspector->inspectorView()->selectInspectorAtIndex(1);
    EXPECT_EQ("$ #,##0.00;[Red]($ #,##0.00)", formatOf(other->textStorage().attributeAtIndex(*text("Formatter"), 5)));
    // The text view used before must be left alone, even though its caret is still inside a key.
    EXPECT_FALSE(formatterAt(8));
    // The page belongs to the shared inspector and is needed after this test, so it leaves the
    // panel before the panel closes.
    page->removeFromSuperview();
    panel->close();
}

/*
 * Runs one find panel against whichever text view has the focus in the main window. A search moves
 * the typed string from the field through setFindString into find(), which selects the match and
 * leaves its outcome in the status line and in _lastFindWasSuccessful, where the Return action
 * reads it. The controls exist only once loadUI has brought in the panel, so code that can run
 * earlier tests them and falls back to a case-sensitive search, the entire text and an empty
 * replacement. A change flag decides whether the find string goes out to the find pasteboard when
 * the application resigns.
 */
#include "designer/widgets/QLTextFinder.h"

#include "designer/widgets/NSString+NSStringTextFinding.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSTextView.h"
#include "platform/kit/NSWindow.h"

#include <string_view>
#include <utility>

namespace {

// The tag of the scope cell that replaces in the whole text.
constexpr int entireTextScopeTag = 42;

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

} // namespace

QLTextFinder::QLTextFinder() : _findString(NSString::string())
{
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, SEL("appDidActivate:"), text(NSApplicationDidBecomeActiveNotification).get(), NSApp);
    center->addObserver(this, SEL("addWillDeactivate:"), text(NSApplicationWillResignActiveNotification).get(), NSApp);
    // The finder is made on first use, when the application may long have been active, so it reads
    // the pasteboard now instead of waiting for the next activation.
    loadFindStringFromPasteboard();
}

QLTextFinder::~QLTextFinder()
{
    // Without this the centre could still send notices to a destroyed finder.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

void QLTextFinder::setUpClass(Class& record)
{
    // These names must match the SEL strings used for the observers and for the panel's controls;
    // renaming one means changing both places.
    record.addMethod("appDidActivate:", &QLTextFinder::appDidActivate);
    record.addMethod("addWillDeactivate:", &QLTextFinder::addWillDeactivate);
    record.addMethod("orderFrontFindPanel:", &QLTextFinder::orderFrontFindPanel);
    record.addMethod("findNextAndOrderFindPanelOut:", &QLTextFinder::findNextAndOrderFindPanelOut);
    record.addMethod("findNext:", &QLTextFinder::findNext);
    record.addMethod("findPrevious:", &QLTextFinder::findPrevious);
    record.addMethod("replace:", &QLTextFinder::replace);
    record.addMethod("replaceAndFind:", &QLTextFinder::replaceAndFind);
    record.addMethod("replaceAll:", &QLTextFinder::replaceAll);
}

// The fields above, the ignore-case switch and the replace-all scope in the middle, status and
// buttons below; Return in the find field finds the next occurrence and puts the panel away.
void QLTextFinder::buildInterface(NSObject& owner)
{
    // An owner of another class makes this reference cast throw std::bad_cast. The controls are
    // stored in the finder as they are made, and _panel comes last.
    auto& finder = dynamic_cast<QLTextFinder&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(420, 560, 460, 160), NSTitledWindowMask | NSClosableWindowMask,
                                       NSBackingStoreBuffered, true);
    panel->setTitle(*text("Find"));
    // The panel is closed and shown again many times, so closing it must not release what _panel
    // still refers to.
    panel->setReleasedWhenClosed(false);
    NSView& view = *panel->contentView();
    auto add = [&view](Ref<NSView> control) {
        view.addSubview(control);
        return control;
    };
    add(NSTextField::labelWithString(NSMakeRect(10, 130, 90, 20), *text("Find:")));
    add(NSTextField::labelWithString(NSMakeRect(10, 102, 90, 20), *text("Replace with:")));
    finder._findTextField = NSTextField::fieldWithString(NSMakeRect(104, 128, 346, 22), *text(""));
    finder._findTextField->setTarget(&finder);
    finder._findTextField->setAction(SEL("findNextAndOrderFindPanelOut:"));
    add(finder._findTextField);
    finder._replaceTextField = NSTextField::fieldWithString(NSMakeRect(104, 100, 346, 22), *text(""));
    add(finder._replaceTextField);
    finder._ignoreCaseButton = NSButton::buttonWithTitle(NSMakeRect(104, 72, 110, 20), *text("Ignore case"), SEL(), nullptr);
    finder._ignoreCaseButton->setButtonType(NSSwitchButton);
    finder._ignoreCaseButton->setBordered(false);
    add(finder._ignoreCaseButton);
    Ref<NSButtonCell> radio = make<NSButtonCell>();
    radio->setButtonType(NSRadioButton);
    finder._replaceAllScopeMatrix = NSMatrix::matrixWithFrame(NSMakeRect(250, 72, 200, 20), NSRadioModeMatrix, radio, 1, 2);
    finder._replaceAllScopeMatrix->setCellSize(NSMakeSize(100, 20));
    // The two cells get tags 42 and 43; replaceAll compares the selected tag with the first and
    // takes anything else as the selection.
    const std::pair<const char*, int> scopes[] = {{"Entire text", entireTextScopeTag}, {"Selection", entireTextScopeTag + 1}};
    for (int column = 0; column < 2; ++column) {
        NSCell* cell = finder._replaceAllScopeMatrix->cellAtRowColumn(0, column);
        cell->setTitle(*text(scopes[column].first));
        cell->setTag(scopes[column].second);
    }
    finder._replaceAllScopeMatrix->selectCellWithTag(entireTextScopeTag);
    add(finder._replaceAllScopeMatrix);
    finder._statusField = NSTextField::labelWithString(NSMakeRect(10, 44, 440, 20), *text(""));
    add(finder._statusField);
    const std::pair<const char*, const char*> buttons[] = {{"Replace All", "replaceAll:"},
                                                           {"Replace", "replace:"},
                                                           {"Replace & Find", "replaceAndFind:"},
                                                           {"Previous", "findPrevious:"},
                                                           {"Next", "findNext:"}};
    // Buttons 86 wide at steps of 90 start at 10, 100, 190, 280 and 370, so the last ends at 456,
    // inside the panel's 460.
    float x = 10;
    for (const auto& [title, action] : buttons) {
        Ref<NSButton> button = NSButton::buttonWithTitle(NSMakeRect(x, 10, 86, 24), *text(title), SEL(action), &finder);
        add(button);
        // Kept because findNextAndOrderFindPanelOut clicks this button on the user's behalf.
        if (std::string_view(action) == "findNext:")
            finder._findNextButton = button;
        x += 90;
    }
    panel->setInitialFirstResponder(finder._findTextField.get());
    finder._panel = panel;
}

Ref<QLTextFinder> QLTextFinder::sharedInstance()
{
    return ql::sharedInstance<QLTextFinder>();
}

void QLTextFinder::appDidActivate(NSNotification*)
{
    loadFindStringFromPasteboard();
}

void QLTextFinder::addWillDeactivate(NSNotification*)
{
    loadFindStringToPasteboard();
}

void QLTextFinder::loadFindStringFromPasteboard()
{
    Ref<NSString> string = NSPasteboard::pasteboardWithName(NSFindPboard)->stringForType(NSStringPboardType);
    // A missing or empty string on the pasteboard leaves the current find string as it is.
    if (!string || string->length() == 0)
        return;
    setFindString(*string);
    // Must follow setFindString, which raises the flag: the string has just come from the
    // pasteboard and need not be written back.
    _findStringChangedSinceLastPasteboardUpdate = false;
}

void QLTextFinder::loadFindStringToPasteboard()
{
    // Writing an unchanged string would needlessly take the pasteboard over from whichever
    // application wrote it last.
    if (!_findStringChangedSinceLastPasteboardUpdate)
        return;
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(NSFindPboard);
    // The type has to be declared before its string can be set.
    pasteboard->declareTypes({NSStringPboardType});
    pasteboard->setStringForType(*_findString, NSStringPboardType);
    _findStringChangedSinceLastPasteboardUpdate = false;
}

void QLTextFinder::loadUI()
{
    if (_panel)
        return;
    // The load counts only if it also left a panel behind. On failure _panel stays null, so the
    // next call tries again.
    if (!NSLoadInterfaceFile(*text("QLFindPanel"), this) || !_panel) {
        NSLog("Failed to load FindPanel.nib");
        NSBeep();
        return;
    }
    _panel->setFrameAutosaveName(*text("Find"));
    // The find string may have been set before the field existed, when setFindString could not
    // show it; it is filled in here.
    _findTextField->setStringValue(*_findString);
}

void QLTextFinder::setFindString(const NSString& string)
{
    // An equal string neither raises the change flag nor disturbs the selection in the field.
    if (string.isEqualToString(_findString.get()))
        return;
    _findString = NSString::stringWithString(string);
    if (_findTextField) {
        _findTextField->setStringValue(*_findString);
        _findTextField->selectText(this);
    }
    _findStringChangedSinceLastPasteboardUpdate = true;
}

NSTextView* QLTextFinder::textObjectToSearchIn() const
{
    // The main window is asked, not the key one: while the user types in the find panel, the panel
    // is key but the document's window stays main.
    NSWindow* window = NSApp ? NSApp->mainWindow() : nullptr;
    return window ? dynamic_cast<NSTextView*>(window->firstResponder()) : nullptr;
}

NSPanel* QLTextFinder::findPanel()
{
    loadUI();
    return _panel.get();
}

void QLTextFinder::setStatus(const std::string& status)
{
    // Before the panel is loaded there is nowhere to show a status, and the text is dropped.
    if (_statusField)
        _statusField->setStringValue(*text(status.c_str()));
}

unsigned QLTextFinder::searchOptions() const
{
    return _ignoreCaseButton && _ignoreCaseButton->state() ? static_cast<unsigned>(NSCaseInsensitiveSearch) : 0u;
}

bool QLTextFinder::find(bool forward)
{
    NSTextView* textView = textObjectToSearchIn();
    // Cleared first, so that having no text view, or an empty one, counts as a failed search as
    // well.
    _lastFindWasSuccessful = false;
    if (textView && textView->string()->length() > 0) {
        unsigned options = searchOptions() | (forward ? 0u : static_cast<unsigned>(NSBackwardsSearch));
        // The search sets out from the current selection, and a match becomes the new selection,
        // so repeated calls step from one occurrence to the next.
        NSRange range = ql::findString(*textView->string(), *_findString, textView->selectedRange(), options, true);
        if (range.length > 0) {
            textView->setSelectedRange(range);
            textView->scrollRangeToVisible(range);
            _lastFindWasSuccessful = true;
        }
    }
    if (!_lastFindWasSuccessful) {
        NSBeep();
        setStatus("Not found");
        return false;
    }
    setStatus("");
    return true;
}

void QLTextFinder::takeFindStringFromField()
{
    // Without a panel the string last set, for instance from the pasteboard, stays in force.
    if (_findTextField)
        setFindString(*_findTextField->stringValue());
}

void QLTextFinder::orderFrontFindPanel(NSObject*)
{
    // A null panel means that loading failed, which loadUI has already signalled with a beep.
    NSPanel* panel = findPanel();
    if (!panel)
        return;
    _findTextField->selectText(this);
    panel->makeKeyAndOrderFront();
}

void QLTextFinder::findNextAndOrderFindPanelOut(NSObject*)
{
    // No button means no panel was loaded: the search runs directly and there is nothing to put
    // away.
    if (!_findNextButton) {
        findNext(this);
        return;
    }
    // The click sends findNext: before it returns, so _lastFindWasSuccessful below belongs to this
    // search. After a failure the panel stays, with its text selected for retyping.
    _findNextButton->performClick(this);
    if (_lastFindWasSuccessful)
        _panel->orderOut();
    else
        _findTextField->selectText(this);
}

void QLTextFinder::findNext(NSObject*)
{
    // Taking the field's text first means a string is searched for even if the user clicked a
    // button without pressing Return.
    takeFindStringFromField();
    find(true);
}

void QLTextFinder::findPrevious(NSObject*)
{
    takeFindStringFromField();
    find(false);
}

void QLTextFinder::replace(NSObject*)
{
    NSTextView* textView = textObjectToSearchIn();
    if (!textView) {
        NSBeep();
        return;
    }
    // The text view's selection gives way to this string. An empty replacement deletes it, and
    // with nothing selected the string goes in at the insertion point.
    Ref<NSString> replacement = _replaceTextField ? _replaceTextField->stringValue() : NSString::string();
    textView->replaceCharactersInRange(textView->selectedRange(), *replacement);
    textView->didChangeText();
    setStatus("");
}

void QLTextFinder::replaceAndFind(NSObject* sender)
{
    // The replacement has to come first, because findNext moves the selection that replace works
    // on.
    replace(sender);
    findNext(sender);
}

void QLTextFinder::replaceAll(NSObject*)
{
    NSTextView* textView = textObjectToSearchIn();
    if (!textView) {
        NSBeep();
        return;
    }
    takeFindStringFromField();
    NSMutableAttributedString& storage = textView->textStorage();
    Ref<NSString> replacement = _replaceTextField ? _replaceTextField->stringValue() : NSString::string();
    bool entireText = !_replaceAllScopeMatrix || _replaceAllScopeMatrix->selectedTag() == entireTextScopeTag;
    // Only the length of this range changes later; its location stays fixed as the near end of the
    // search.
    NSRange scope = entireText ? NSMakeRange(0, storage.length()) : textView->selectedRange();
    int replaced = 0;
    for (;;) {
        // Going backwards keeps the ranges still to be searched valid, since a replacement shifts
        // only the text after it. It also keeps new text from being searched again: replacing "ab"
        // by "abc" in "ab ab" finds 3, then 0, and the scope shrinks from 5 to 3 to 0, giving "abc
        // abc" and a count of 2.
        NSRange found = storage.string()->rangeOfString(*_findString, searchOptions() | static_cast<unsigned>(NSBackwardsSearch), scope);
        if (found.length == 0)
            break;
        if (textView->shouldChangeTextInRange(found, replacement.get())) {
            // Editing begins with the first accepted change, so the early return for no
            // replacements below leaves no open editing group.
            if (replaced++ == 0)
                storage.beginEditing();
            storage.replaceCharactersInRange(found, *replacement);
        }
        // The scope ends where this occurrence began, whether it changed or not: a refused one
        // would otherwise be found again for ever.
        scope.length = found.location - scope.location;
    }
    if (replaced == 0) {
        NSBeep();
        setStatus("Not found");
        return;
    }
    storage.endEditing();
    // Sent once for the whole batch, after editing has ended.
    textView->didChangeText();
    setStatus(formatText("%d replaced", replaced));
}

/*
 * Edits texts both in the inspector and in place on the drawing, through one text storage shared
 * by the inspector's text view and the in-place editor. loadStorageFromText fills the storage and
 * remembers the text in _editedText; flushChanges writes it back into that same text as an undo
 * step. beginEditingText and endEditingText open and close the editor as a text gains and loses
 * the super-selection. An edit has to be written back before the storage is loaded with another
 * text or emptied, or it is lost.
 */
#include "designer/tools/QLTextTool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/NSAttributedString+AppKitInterface.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLTableTool.h"
#include "designer/tools/QLText+Tools.h"
#include "designer/tools/QLToolManager.h"
#include "designer/widgets/NSUserDefaults+Quillora.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/NSView+QLViewDrag.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLText.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSBrowserCell.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSWindow.h"

#include <cmath>

namespace {

constexpr const char* kFontKey = "TextToolFont";

// The texts among the main view's selected shapes, or its super-selected shape.
std::vector<QLText*> textsToChange()
{
    std::vector<QLText*> texts;
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return texts;
    for (const Ref<NSObject>& object : *view->selectedShapesOrSuperSelectedShape()) {
        if (auto* text = dynamic_cast<QLText*>(object.get()))
            texts.push_back(text);
    }
    return texts;
}

bool isAccessoryInspector(NSObject* inspectorView)
{
    // The null test in the return keeps a missing view from matching an accessory inspector that
    // is itself null.
    QLInspectorView* accessory = QLTableTool::sharedInstance()->accessoryInspector();
    return inspectorView && inspectorView == static_cast<NSObject*>(accessory);
}

bool isFirstResponderOfKeyWindow(const NSResponder* responder)
{
    NSWindow* key = NSApp ? NSApp->keyWindow() : nullptr;
    return responder && key && key->firstResponder() == responder;
}

} // namespace

QLTextTool::QLTextTool() = default;

QLTextTool::~QLTextTool()
{
    // Both views may be held elsewhere and outlive the tool, so they must not keep it as their
    // delegate.
    if (_textView)
        _textView->setDelegate(nullptr);
    if (_editor)
        _editor->setDelegate(nullptr);
}

void QLTextTool::setUpClass(Class& record)
{
    record.addMethod("textDidChange:", &QLTextTool::textDidChange);
    record.addMethod("textShouldEndEditing:", &QLTextTool::textShouldEndEditing);
    record.addMethod("flushChanges", &QLTextTool::flushChanges);
    record.addMethod("takeValueFromControl:", &QLTextTool::takeValueFromControl);
    record.addMethod("browserDidChangeSelection:", &QLTextTool::browserDidChangeSelection);
    record.addProperty("_textView", &QLTextTool::textView, &QLTextTool::setTextView);
    record.addProperty("_drawsSelectionRectSwitch", &QLTextTool::drawsSelectionRectSwitch, &QLTextTool::setDrawsSelectionRectSwitch);
    record.addProperty("_wrapsSwitch", &QLTextTool::wrapsSwitch, &QLTextTool::setWrapsSwitch);
    record.addProperty("_verticalAlignmentPopUpButton", &QLTextTool::verticalAlignmentPopUpButton,
                       &QLTextTool::setVerticalAlignmentPopUpButton);
    record.addProperty("_createOverflowShapeButton", &QLTextTool::createOverflowShapeButton,
                       &QLTextTool::setCreateOverflowShapeButton);
}

void QLTextTool::initialize()
{
    if (Ref<NSFont> font = NSFont::userFontOfSize(12))
        ql::registerFontForKey(*NSUserDefaults::standardUserDefaults(), *font, kFontKey);
}

Ref<NSFont> QLTextTool::defaultFont()
{
    Ref<NSFont> font = ql::fontForKey(*NSUserDefaults::standardUserDefaults(), kFontKey);
    // Falls back to the 12 point user font when the defaults yield none, so callers such as
    // mouseUp can measure the result.
    return font ? font : NSFont::userFontOfSize(12);
}

Ref<QLTextTool> QLTextTool::sharedInstance()
{
    return ql::sharedInstance<QLTextTool>();
}

Class* QLTextTool::shapeClass() const
{
    return QLText::staticClass();
}

void QLTextTool::setTextView(Ref<NSTextView> view)
{
    // The old view lets go of the tool before it is replaced, so edits ending there no longer
    // flush this tool's storage.
    if (_textView)
        _textView->setDelegate(nullptr);
    _textView = std::move(view);
    if (_textView)
        _textView->setDelegate(this);
}

NSTextStorage& QLTextTool::textStorage()
{
    // Called for its effect, as the answer is dropped; _textView is tested only afterwards.
    textInspector();
    if (_textView)
        return _textView->textStorage();
    // Without an inspector text view the tool keeps a storage of its own, made once, so that
    // loading, editing and flushing all meet the same contents.
    if (!_ownStorage)
        _ownStorage = make<NSTextStorage>();
    return *_ownStorage;
}

void QLTextTool::activateToolForView(DrawView* view)
{
    Tool::activateToolForView(view);
    // A text open in place keeps its storage; otherwise the inspector starts empty, its last
    // text written back first.
    if (_editor)
        return;
    if (_editedText)
        flushChanges();
    // The text is forgotten before the storage is emptied, so a flush in between cannot write the
    // empty contents into it.
    _editedText = nullptr;
    textStorage().setContents(nullptr);
}

Ref<NSObject> QLTextTool::inspectorForInspectorView(NSObject* inspectorView)
{
    if (isAccessoryInspector(inspectorView))
        return textInspector();
    return shapeInspector();
}

Ref<NSObject> QLTextTool::shapeInspector()
{
    // The empty selector leaves the browser without a double click action for this tool; a single
    // selection already inserts the tag.
    return QLTableTool::sharedInstance()->showMasterInspectorForTool(*this, SEL("browserDidChangeSelection:"), SEL());
}

void QLTextTool::resetInspector(NSObject* inspectorView)
{
    if (isAccessoryInspector(inspectorView)) {
        resetTextInspector();
        return;
    }
    // The master refreshes its accessory view, which shows this tool's inspector.
    shapeInspector();
    QLTableTool::sharedInstance()->resetInspector(inspectorView);
}

void QLTextTool::browserDidChangeSelection(NSObject* browser)
{
    // The target is looked up in the main window, not the key window, because the click in the
    // browser can make the inspector's window key while the text being edited stays in the main
    // one.
    NSWindow* main = NSApp ? NSApp->mainWindow() : nullptr;
    auto* textView = dynamic_cast<NSTextView*>(main ? main->firstResponder() : nullptr);
    auto* cells = dynamic_cast<NSBrowser*>(browser);
    auto* cell = dynamic_cast<NSBrowserCell*>(cells ? cells->selectedCell() : nullptr);
    // Rows that lead on to a further column are not leaves and insert nothing; the user is still
    // on the way to a value.
    if (!textView || !cell || !cell->isLeaf())
        return;
    Ref<NSString> tag = QLTableTool::sharedInstance()->tagStringForSelectedCell();
    // The tag replaces the selected characters; with an empty selection it goes in at the caret.
    if (tag)
        textView->replaceCharactersInRange(textView->selectedRange(), *tag);
}

void QLTextTool::resetTextInspector()
{
    bool creating = isActive();
    DrawView* view = DrawView::mainDrawView();
    // While the tool is active the next click is to make or open a text, so the selection is
    // ignored: text stays null, which disables the controls and the text view below.
    auto* text = creating || !view ? nullptr : dynamic_cast<QLText*>(view->selectedOrSuperSelectedShape());
    if (_textView)
        _textView->setEditable(text);
    for (NSControl* control : {static_cast<NSControl*>(_drawsSelectionRectSwitch.get()), static_cast<NSControl*>(_wrapsSwitch.get()),
                               static_cast<NSControl*>(_verticalAlignmentPopUpButton.get())}) {
        if (control)
            control->setEnabled(text);
    }
    // Leaves the storage alone while the tool is active; activateToolForView has already prepared
    // it.
    if (creating)
        return;
    if (!text) {
        unloadStorage();
        return;
    }
    if (_drawsSelectionRectSwitch)
        _drawsSelectionRectSwitch->setState(text->drawsSelectionRect() ? 1 : 0);
    if (_wrapsSwitch)
        _wrapsSwitch->setState(text->wraps() ? 1 : 0);
    if (_verticalAlignmentPopUpButton)
        _verticalAlignmentPopUpButton->selectItemAtIndex(text->verticalAlignment());
    // An edit in progress of the text shown is never overwritten.
    if (_editedText.get() == text
        && (isFirstResponderOfKeyWindow(_textView.get()) || isFirstResponderOfKeyWindow(editorOfText(*text))))
        return;
    loadStorageFromText(*text);
}

void QLTextTool::loadStorageFromText(QLText& text)
{
    // Only a change of text writes back. Loading the same text again replaces the storage with the
    // text's own contents, which is how a change made elsewhere, such as an undo, comes to be
    // shown.
    if (_editedText && _editedText.get() != &text)
        writeBackEdit();
    _editedText = Ref<QLText>(&text);
    // A text that has no string yet passes null on, which leaves the storage empty. The converted
    // form is for display only; flushChanges converts back.
    Ref<NSAttributedString> string = text.attributedString();
    Ref<NSAttributedString> shown = string ? ql::appKitVersion(*string) : nullptr;
    textStorage().setContents(shown.get());
}

void QLTextTool::unloadStorage()
{
    // The open editor shares the storage; it closes with its text's super-selection.
    if (_editor || !_editedText)
        return;
    // Must come before _editedText is cleared, since flushChanges finds its destination there.
    writeBackEdit();
    _editedText = nullptr;
    textStorage().setContents(nullptr);
}

void QLTextTool::writeBackEdit()
{
    // A text taken out of its document (deleted, its addition undone) takes no edit.
    if (_editedText && _editedText->parent())
        flushChanges();
}

void QLTextTool::mouseDown(NSEvent*)
{
    // The press only redraws the selected shapes. Whether to open a text or make a new one is
    // decided in mouseUp.
    if (!_view)
        return;
    for (QLShape& selected : QLShape::shapesIn(*_view->selectedShapes()))
        selected.setNeedsDisplay(true);
}

void QLTextTool::mouseDragged(NSEvent*)
{
}

void QLTextTool::mouseUp(NSEvent*)
{
    // This reference keeps the view alive to the end of the method, whatever becomes of _view when
    // the current tool changes below.
    Ref<DrawView> view(_view);
    if (!view)
        return;
    // The new text is eight of the font's widest boxes wide and centred vertically on the click.
    // With a box of 10 by 14.2 and a click at (100, 200), height is 15 and width 80, so the
    // rectangle starts at (99, 190.5) and measures 82 by 19.
    NSRect box = defaultFont()->boundingRectForFont();
    float height = std::ceil(NSHeight(box));
    float width = std::ceil(8 * NSWidth(box));
    NSPoint point = view->currentEventLocationInSuperSelectedShapeSnappedToGrid();
    NSRect rect = NSMakeRect(point.x - 1, point.y - height / 2 - 2, width + 2, height + 4);
    // A text under the mouse is opened rather than covered by a new one; super-selecting it is
    // what brings up the editor.
    if (auto* hit = dynamic_cast<QLText*>(view->shapeAtPoint(view->currentEventLocation()))) {
        view->superSelectShape(hit);
    } else if (QLShape* parent = view->superSelectedShape()) {
        Ref<QLText> text = make<QLText>();
        text->setBoundsInParentCoords(rect);
        {
            // The group closes before the text is super-selected, so adding the text is one undo
            // step and what is typed into it another.
            QLUndoGroup group("Add Text");
            parent->addChild(text);
        }
        view->superSelectShape(text.get());
    }
    view->setNeedsDisplay(true);
    // The tool serves a single click: the select tool takes over while the editor stays open.
    QLToolManager::sharedManager()->setCurrentToolToSelectTool();
    NSCursor::setHiddenUntilMouseMoves(true);
}

Ref<NSCursor> QLTextTool::cursor() const
{
    return NSCursor::IBeamCursor();
}

void QLTextTool::textDidChange(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    if (QLShape* shape = view ? view->selectedShape() : nullptr)
        shape->setNeedsDisplay(true);
}

bool QLTextTool::textShouldEndEditing(NSObject*)
{
    // Ending is never refused; the edit is written back first.
    flushChanges();
    return true;
}

void QLTextTool::flushChanges()
{
    // The storage goes back into the text it was loaded from, never into whatever is selected
    // now: the selection may have moved on since.
    Ref<QLText> text = _editedText;
    if (!text) {
        NSLog("QLTextTools:flushChanges was called when the selectedOrSuperSelectedShape wasn't of class QLText.");
        return;
    }
    NSTextStorage& storage = textStorage();
    Ref<NSAttributedString> current = text->attributedString();
    // An untouched empty text returns here, so one without a string is not given an empty string
    // and no undo step appears.
    if (storage.length() == 0 && (!current || current->length() == 0))
        return;
    // The comparison is made in the model's form, not the displayed one, so the conversion alone
    // does not count as an edit.
    Ref<NSAttributedString> edited = ql::nonAppKitVersion(storage);
    if (current && current->isEqual(edited.get()))
        return;
    QLUndoGroup group("Text Change");
    // The text receives a copy, so it does not share the object built here from the storage.
    text->setAttributedString(static_ref_cast<NSAttributedString>(edited->copyWithZone()));
    ql::redisplayContinuations(*text);
}

void QLTextTool::takeValueFromControl(NSObject* sender)
{
    DrawView* view = DrawView::mainDrawView();
    // The sender is tested for null in each branch, because an outlet that is not connected is
    // null too and would otherwise match.
    if (sender && sender == _createOverflowShapeButton.get()) {
        // An overflow text continues one text, so this works on a single shape, while the branches
        // below change all the selected texts.
        auto* text = dynamic_cast<QLText*>(view ? view->selectedOrSuperSelectedShape() : nullptr);
        if (!text)
            return;
        // Recorded, so that undo takes the new text away before it reaches older steps.
        QLUndoGroup group("Add Overflow Text");
        ql::createOverflowShape(*text);
        view->setNeedsDisplay(true);
        return;
    }
    if (sender && sender == _drawsSelectionRectSwitch.get()) {
        bool on = _drawsSelectionRectSwitch->state() != 0;
        // The group stays open over the loop, so a single undo restores all the texts changed.
        QLUndoGroup group(on ? "Set Draws Selection Rect" : "Set Doesn't Draw Selection Rect");
        for (QLText* text : textsToChange())
            text->setDrawsSelectionRect(on);
    } else if (sender && sender == _wrapsSwitch.get()) {
        bool on = _wrapsSwitch->state() != 0;
        QLUndoGroup group(on ? "Set Wraps" : "Set Doesn't Wrap");
        for (QLText* text : textsToChange())
            text->setWraps(on);
    } else if (sender && sender == _verticalAlignmentPopUpButton.get()) {
        QLUndoGroup group("Change Vertical Alignment");
        for (QLText* text : textsToChange())
            text->setVerticalAlignment(static_cast<int>(_verticalAlignmentPopUpButton->indexOfSelectedItem()));
    }
}

QLTextToolText* QLTextTool::editorOfText(const QLText& text) const
{
    // Null also for a text that is merely loaded in the inspector, since no editor is open then.
    return _editedText.get() == &text ? _editor.get() : nullptr;
}

void QLTextTool::beginEditingText(QLText& text, DrawView& view)
{
    // There is one storage and so one editor at a time. The open one is closed first, which writes
    // its edit back before the storage is loaded anew.
    if (_editor && _editedText)
        endEditingText(*_editedText, view);
    // The text's zero point is its centre, so the frame is laid out around it. A size of 100 by 20
    // centred on (300, 200) puts the scroll view at (250, 190); the editor is 98 wide, leaving 1
    // on each side for the line border.
    NSSize size = text.convertSizeToShape(text.bounds().size, nullptr);
    NSPoint centre = text.convertPointToShape(NSZeroPoint, nullptr);
    Ref<QLTextToolText> editor = make<QLTextToolText>(NSMakeRect(0, 0, size.width - 2, size.height));
    // From here the editor lays out the same storage as the inspector, so typing in either shows
    // in both.
    editor->layoutManager()->replaceTextStorage(Ref<NSTextStorage>(&textStorage()));
    loadStorageFromText(text);
    // A text with a string brings its own fonts, which setting one on the editor would override.
    if (!text.attributedString())
        editor->setFont(defaultFont());
    editor->scaleUnitSquareToSize(NSMakeSize(text.scaleX(), text.scaleY()));
    editor->setTextContainerInset(NSMakeSize(-4, -1));
    editor->layoutManager()->setUsesScreenFonts(false);
    editor->setDelegate(this);
    Ref<NSScrollView> scrollView =
        make<NSScrollView>(NSMakeRect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
    scrollView->setBorderType(NSLineBorder);
    scrollView->setDocumentView(editor);
    // Both members are set before the editor becomes first responder, so editorOfText already
    // answers it to whatever runs during that change.
    _editor = editor;
    _scrollView = scrollView;
    view.addSubview(scrollView);
    ql::registerSupportedTypes(*editor);
    if (NSWindow* window = view.window())
        window->makeFirstResponder(editor.get());
    // The caret goes after the character under the mouse.
    NSEvent* event = NSApp ? NSApp->currentEvent().get() : nullptr;
    if (!event)
        return;
    NSPoint inEditor = editor->convertPointToContainer(editor->convertPointFromView(event->locationInWindow(), nullptr));
    NSUInteger length = editor->textStorage().length();
    // The index is that of the glyph hit plus one: in a text of 5, glyph 1 puts the caret at 2 and
    // the last glyph, 4, at 5. An empty text has no glyph to ask for, and the minimum below keeps
    // the caret within the text.
    NSUInteger index = length == 0 ? 0 : editor->layoutManager()->glyphIndexForPoint(inEditor) + 1;
    editor->setSelectedRange(NSMakeRange(std::min(index, length), 0));
}

void QLTextTool::endEditingText(QLText& text, DrawView&)
{
    // Does nothing for a text not being edited here, so a second call after the editor has closed
    // has no effect.
    if (_editedText.get() != &text || !_editor)
        return;
    // The edit is flushed while the editor is still in place. _editedText stays set afterwards, so
    // the inspector goes on showing the text.
    flushChanges();
    Ref<QLTextToolText> editor = std::move(_editor);
    Ref<NSScrollView> scrollView = std::move(_scrollView);
    // With the delegate gone, giving up first responder below does not flush a second time through
    // textShouldEndEditing.
    editor->setDelegate(nullptr);
    // Focus is given up only if the editor still has it; a view the user has since moved to keeps
    // it.
    if (NSWindow* window = scrollView->window(); window && window->firstResponder() == editor.get())
        window->makeFirstResponder(nullptr);
    scrollView->removeFromSuperview();
    text.setNeedsDisplay(true);
}

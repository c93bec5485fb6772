// QLTextTool: creates texts (QLText) by a click and edits them in place. A click on empty space
// adds a text about eight characters of the default font wide, centred on the click, under
// "Add Text"; a click on a text opens it. Either way the text becomes super-selected, which lays
// a QLTextToolText over it; that editor shares its text storage with the inspector's text view,
// so typing in either shows in both. The storage's contents go back into the text they were
// loaded from, as one "Text Change", when editing ends, the inspector's text view ends editing,
// or the document is saved. The default font of new texts lives in the defaults under
// "TextToolFont".
#pragma once

#include "designer/tools/QLTextToolText.h"
#include "designer/tools/Tool.h"

#include "platform/kit/NSButton.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSTextView.h"

class QLText;

class QLTextTool : public Tool {
    QL_OBJECT(QLTextTool, Tool)
public:
    ~QLTextTool() override;
    static void setUpClass(Class& record);

    // Registers the user font at 12 points as the fallback of "TextToolFont".
    static void initialize();
    // The font under "TextToolFont": the font of new texts.
    static Ref<NSFont> defaultFont();
    static Ref<QLTextTool> sharedInstance();

    Class* shapeClass() const override;
    // Empties the inspector's text view.
    void activateToolForView(DrawView* view) override;
    // The text inspector for the accessory inspector view of the table tool's master inspector;
    // the master inspector for any other view.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView) override;
    // The table tool's master inspector, its attributes browser pointed at this tool and the
    // text inspector in its accessory view.
    Ref<NSObject> shapeInspector() override;
    // The text inspector for the accessory view; the master inspector for any other.
    void resetInspector(NSObject* inspectorView) override;
    // The attributes browser's action: a leaf picked while a text view has the main window's
    // keyboard replaces that view's selection with the row's tag.
    void browserDidChangeSelection(NSObject* browser);

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    // Opens the text under the mouse or adds one, then hides the pointer until the mouse moves.
    void mouseUp(NSEvent* event) override;
    // The I-beam.
    Ref<NSCursor> cursor() const override;

    // Delegate of the inspector's text view and of the editor.
    void textDidChange(NSObject* notification);
    bool textShouldEndEditing(NSObject* text);
    // Writes the edited storage into the text it was loaded from, under "Text Change", when it
    // differs. Nothing when no text was loaded.
    void flushChanges();
    void takeValueFromControl(NSObject* sender);

    // In-place editing of a text super-selected in the view.
    void beginEditingText(QLText& text, DrawView& view);
    void endEditingText(QLText& text, DrawView& view);
    // The editor laid over the text; nil when it is not being edited.
    QLTextToolText* editorOfText(const QLText& text) const;
    // The text whose contents the shared storage holds; nil when none.
    QLText* editedText() const { return _editedText.get(); }
    // The storage the inspector's text view and the editor share.
    NSTextStorage& textStorage();

    const Ref<NSTextView>& textView() const { return _textView; }
    void setTextView(Ref<NSTextView> view);
    const Ref<NSButton>& drawsSelectionRectSwitch() const { return _drawsSelectionRectSwitch; }
    void setDrawsSelectionRectSwitch(Ref<NSButton> button) { _drawsSelectionRectSwitch = std::move(button); }
    const Ref<NSButton>& wrapsSwitch() const { return _wrapsSwitch; }
    void setWrapsSwitch(Ref<NSButton> button) { _wrapsSwitch = std::move(button); }
    const Ref<NSPopUpButton>& verticalAlignmentPopUpButton() const { return _verticalAlignmentPopUpButton; }
    void setVerticalAlignmentPopUpButton(Ref<NSPopUpButton> button) { _verticalAlignmentPopUpButton = std::move(button); }
    const Ref<NSButton>& createOverflowShapeButton() const { return _createOverflowShapeButton; }
    void setCreateOverflowShapeButton(Ref<NSButton> button) { _createOverflowShapeButton = std::move(button); }

protected:
    QLTextTool();
    QLTextTool(const QLTextTool&) = delete;

private:
    // The text inspector of the text bundle's interface file, loaded on first use.
    Ref<NSObject> textInspector() { return Tool::shapeInspector(); }
    void resetTextInspector();
    // Puts the text's string into the storage, first writing back an edit of another text.
    void loadStorageFromText(QLText& text);
    // Nothing selected: the storage empties and is tied to no text, its edit written back first.
    void unloadStorage();
    // Writes the storage into the text it was loaded from while that text is in a document.
    void writeBackEdit();

    Ref<NSTextView> _textView;
    Ref<NSButton> _drawsSelectionRectSwitch;
    Ref<NSButton> _wrapsSwitch;
    Ref<NSPopUpButton> _verticalAlignmentPopUpButton;
    Ref<NSButton> _createOverflowShapeButton;
    // The storage when the inspector has no text view.
    Ref<NSTextStorage> _ownStorage;
    Ref<QLText> _editedText;
    Ref<QLTextToolText> _editor;
    Ref<NSScrollView> _scrollView;
};

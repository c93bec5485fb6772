// UndoInspector: the undo-history page of the inspector panel: the main document's undo and
// redo groups, newest first, each opening onto the messages it holds; a click on a message shows
// its target and arguments, a double click on a group steps back (or forward) to it, half a
// second per group so that the user watches the document change.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextField.h"

class QLUndoManager;

class UndoInspector : public NSObject {
    QL_OBJECT(UndoInspector, NSObject)
public:
    ~UndoInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // Loads the interface file once; answers the panel's content view.
    Ref<NSObject> undoInspector();
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    Ref<NSString> inspectorWindowTitle() const;
    // Both browsers load again, keeping their selected rows.
    void reset();
    void undo(NSObject* sender);
    void redo(NSObject* sender);
    // Double click on a group: undoes (or redoes) it and every newer one, one step at a time.
    void blockUndo(NSObject* sender);
    // Single click: a message row shows what it holds.
    void nothing(NSObject* sender);
    void browserCreateRowsForColumnInMatrix(NSObject* browser, int column, NSObject* matrix);

    NSBrowser& undoBrowser() const { return *_undoBrowser; }
    NSBrowser& redoBrowser() const { return *_redoBrowser; }
    NSTextField& textView() const { return *_textView; }

protected:
    UndoInspector();
    UndoInspector(const UndoInspector&) = default;

private:
    Ref<NSBrowser> _undoBrowser;
    Ref<NSBrowser> _redoBrowser;
    // The panel of the interface file until first use, then its content view.
    Ref<NSObject> _panel;
    // Shows the info string of the chosen message (a multi-line label).
    Ref<NSTextField> _textView;
};

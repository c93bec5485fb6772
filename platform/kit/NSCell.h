// NSCell: what a control shows and keeps: a string value (the title of a button) or an image,
// a tag, the target and action it sends, a state, a font, an alignment and a tool tip; it draws
// itself into a frame of the view that holds it.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSParagraphStyle.h"

class NSFont;
class NSImageRep;
class NSView;

inline constexpr int NSOffState = 0;
inline constexpr int NSOnState = 1;

class NSCell : public NSObject {
    QL_OBJECT(NSCell, NSObject)
public:
    ~NSCell() override;
    static void setUpClass(Class& record);

    static Ref<NSCell> cellWithTitle(const NSString& title);

    const Ref<NSString>& stringValue() const { return _stringValue; }
    void setStringValue(const NSString& value);
    // Numbers read from and written as the string value (locale-free); a cell that keeps a
    // number of its own overrides them.
    virtual int intValue() const;
    virtual void setIntValue(int value);
    virtual float floatValue() const;
    virtual void setFloatValue(float value);
    const Ref<NSString>& title() const { return _stringValue; }
    void setTitle(const NSString& title) { setStringValue(title); }

    // An image cell shows its image, centred, in place of its title.
    const Ref<NSImageRep>& image() const { return _image; }
    void setImage(Ref<NSImageRep> image);
    // The text the window server shows while the mouse rests on the cell; nil for none.
    const Ref<NSString>& toolTip() const { return _toolTip; }
    void setToolTip(Ref<NSString> toolTip) { _toolTip = std::move(toolTip); }

    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    NSObject* target() const { return _target; }
    void setTarget(NSObject* target) { _target = target; }
    SEL action() const { return _action; }
    void setAction(SEL action) { _action = action; }
    int state() const { return _state; }
    void setState(int state) { _state = state; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    bool isBordered() const { return _bordered; }
    void setBordered(bool bordered) { _bordered = bordered; }
    bool isBezeled() const { return _bezeled; }
    void setBezeled(bool bezeled) { _bezeled = bezeled; }
    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    int alignment() const { return _alignment; }
    void setAlignment(int alignment) { _alignment = alignment; }
    const Ref<NSFont>& font() const { return _font; }
    void setFont(Ref<NSFont> font);
    // The view the cell was last drawn in (not retained).
    NSView* controlView() const { return _controlView; }
    void setControlView(NSView* view) { _controlView = view; }

    // What a click does to the state: push buttons keep it, switches toggle it.
    virtual void performClick();
    // The size the cell needs for its contents.
    virtual NSSize cellSize() const;
    virtual void drawWithFrameInView(NSRect frame, NSView& view);
    virtual void drawInteriorWithFrameInView(NSRect frame, NSView& view);

    Ref<NSObject> copyWithZone() const override;

protected:
    NSCell();
    NSCell(const NSCell& other);

private:
    Ref<NSString> _stringValue;
    Ref<NSImageRep> _image;
    Ref<NSString> _toolTip;
    int _tag = 0;
    NSObject* _target = nullptr; // not retained, as targets are
    SEL _action;
    int _state = NSOffState;
    bool _enabled = true;
    bool _highlighted = false;
    bool _bordered = false;
    bool _bezeled = false;
    bool _editable = false;
    int _alignment = NSLeftTextAlignment;
    Ref<NSFont> _font;
    NSView* _controlView = nullptr; // not retained: the control owns the cell
};

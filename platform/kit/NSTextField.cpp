#include "platform/kit/NSTextField.h"

#include "platform/kit/NSWindow.h"

NSTextField::NSTextField(NSRect frame) : NSControl(frame, make<NSCell>())
{
}

NSTextField::~NSTextField() = default;

void NSTextField::setUpClass(Class& record)
{
    record.addMethod("selectText:", &NSTextField::selectText);
}

Ref<NSTextField> NSTextField::labelWithString(NSRect frame, const NSString& text)
{
    Ref<NSTextField> field = make<NSTextField>(frame);
    field->setStringValue(text);
    return field;
}

Ref<NSTextField> NSTextField::fieldWithString(NSRect frame, const NSString& text)
{
    Ref<NSTextField> field = labelWithString(frame, text);
    field->setEditable(true);
    field->setBezeled(true);
    return field;
}

void NSTextField::setEditable(bool editable)
{
    cell()->setEditable(editable);
}

void NSTextField::setBezeled(bool bezeled)
{
    cell()->setBezeled(bezeled);
    setNeedsDisplay(true);
}

void NSTextField::selectText(NSObject*)
{
    if (isEditable() && window())
        window()->makeFirstResponder(this);
}

bool NSTextField::textDidEndEditing(const NSString& text)
{
    Ref<NSTextField> keepAlive(this);
    static const SEL shouldEnd("control:textShouldEndEditing:");
    if (delegate() && delegate()->respondsToSelector(shouldEnd)
        && !delegate()
                ->performSelector(shouldEnd, {Value::ofObject(Ref<NSObject>(this)), Value::ofObject(NSString::stringWithString(text))})
                .boolValue())
        return false;
    setStringValue(text);
    _editing = false;
    sendActionTo(action(), target());
    return true;
}

bool NSTextField::acceptsFirstResponder() const
{
    return isEditable() && isEnabled();
}

bool NSTextField::becomeFirstResponder()
{
    _editing = true;
    return true;
}

bool NSTextField::resignFirstResponder()
{
    if (_editing)
        return textDidEndEditing(*stringValue());
    return true;
}

void NSTextField::mouseDown(NSEvent&)
{
    selectText(this);
}

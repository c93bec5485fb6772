/*
 * Turns key events into edits of the control's own string value. Gaining the keyboard opens a
 * session with the whole text selected; keyDown then feeds characters one by one to typeCharacter,
 * which writes each result straight into the value. Return, Tab and losing the keyboard all go
 * through textDidEndEditing, which the delegate can refuse and which otherwise clears the session
 * flags before the action is sent. drawRect reads the same flags to show the selection, the caret
 * or neither.
 */
#include "platform/kit/NSTextField.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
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

void NSTextField::setBackgroundColor(Ref<NSColor> color)
{
    _backgroundColor = std::move(color);
    setNeedsDisplay(true);
}

void NSTextField::selectText(NSObject*)
{
    if (isEditable() && window())
        window()->makeFirstResponder(this);
}

bool NSTextField::textDidEndEditing(const NSString& text)
{
    // The delegate and the action's target may drop the last reference to the field while they
    // run.
    Ref<NSTextField> keepAlive(this);
    static const SEL shouldEnd("control:textShouldEndEditing:");
    // No delegate, or one without the method, counts as consent. A refusal returns before any flag
    // changes, so the session goes on.
    if (delegate() && delegate()->respondsToSelector(shouldEnd)
        && !delegate()
                ->performSelector(shouldEnd, {Value::ofObject(Ref<NSObject>(this)), Value::ofObject(NSString::stringWithString(text))})
                .boolValue())
        return false;
    setStringValue(text);
    // Cleared before the action goes out: if the target moves the keyboard elsewhere,
    // resignFirstResponder finds no open session and the action is not sent twice.
    _editing = false;
    _selectedAll = false;
    _beganEditing = false;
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
    _beganEditing = false;
    _selectedAll = true;
    setNeedsDisplay(true);
    return true;
}

bool NSTextField::resignFirstResponder()
{
    // A refusal keeps the keyboard here. After Return or Tab the session is already closed, and
    // the field lets go without asking again.
    if (_editing)
        return textDidEndEditing(*stringValue());
    return true;
}

void NSTextField::mouseDown(NSEvent&)
{
    selectText(this);
}

void NSTextField::keyDown(NSEvent& event)
{
    const Ref<NSString>& characters = event.characters();
    if (!isEditable() || !isEnabled() || !characters || (event.modifierFlags() & (NSCommandKeyMask | NSControlKeyMask))) {
        NSControl::keyDown(event);
        return;
    }
    Ref<NSTextField> keepAlive(this);
    for (char16_t character : characters->characters()) {
        if (character == u'\r') {
            textDidEndEditing(*stringValue());
            continue;
        }
        if (character == u'\t') {
            // Focus moves only if the delegate agreed. Either way the rest of the event's
            // characters are dropped.
            if (textDidEndEditing(*stringValue()) && window())
                window()->selectKeyViewFollowingView(this, (event.modifierFlags() & NSShiftKeyMask) != 0);
            return;
        }
        typeCharacter(character);
    }
}

void NSTextField::typeCharacter(char16_t character)
{
    bool erase = character == 0x7F || character == 0x08;
    // Escape and the keys that type nothing (arrows, function keys) leave the text alone.
    if (!erase && (character < 0x20 || (character >= 0xF700 && character <= 0xF8FF)))
        return;
    static const SEL shouldBegin("control:textShouldBeginEditing:");
    static const SEL didChange("controlTextDidChange:");
    NSObject* listener = delegate();
    // Asked until the delegate first agrees: a refusal leaves _beganEditing false, so the next key
    // asks again.
    if (!_beganEditing && listener && listener->respondsToSelector(shouldBegin)
        && !listener->performSelector(shouldBegin, Ref<NSObject>(this), NSString::stringWithString(*stringValue())).boolValue())
        return;
    _beganEditing = true;
    // With everything selected the edit starts from nothing: over "abc", typing d gives "d" and
    // Delete gives an empty text. With no selection they give "abcd" and "ab".
    std::u16string text = _selectedAll ? std::u16string() : std::u16string(stringValue()->characters());
    _editing = true;
    _selectedAll = false;
    if (erase) {
        if (!text.empty())
            text.pop_back();
    } else {
        text.push_back(character);
    }
    setStringValue(*NSString::stringWithCharacters(text));
    // The delegate may have been replaced since it was fetched above; the pointers are compared
    // first so that the old one is not called.
    if (listener && listener == delegate() && listener->respondsToSelector(didChange))
        listener->performSelector(didChange, NSNotification::notificationWithName(NSString::stringWithUTF8String(
                                                                                      "NSControlTextDidChangeNotification"),
                                                                                  Ref<NSObject>(this), nullptr));
}

void NSTextField::drawRect(NSRect rect)
{
    NSControl::drawRect(rect);
    const Ref<NSFont>& font = cell()->font();
    if (!font)
        return;
    NSRect inner = NSInsetRect(bounds(), 2, 2);
    float textWidth = font->widthOfString(*stringValue());
    // The coloured face covers what the base class drew inside the bezel, so the text has to be
    // drawn again on top.
    if (_backgroundColor && cell()->isBezeled()) {
        _backgroundColor->set();
        NSRectFill(inner);
        PSsetgray(isEnabled() ? NSBlack : NSDarkGray);
        NSDrawStringInRect(*stringValue(), *font, NSInsetRect(bounds(), 2, 0), cell()->alignment(), isFlipped());
    }
    if (!_editing)
        return;
    if (_selectedAll && textWidth > 0) {
        // The selection shows as the text inverted.
        PSsetgray(NSBlack);
        PSsetalpha(0.35f);
        NSRectFill(NSMakeRect(NSMinX(inner) + 1, NSMinY(inner), std::min(textWidth + 2, NSWidth(inner) - 1), NSHeight(inner)));
        PSsetalpha(1);
        return;
    }
    // The caret follows the text but stops inside the bezel: in a field 100 wide, text of 30 puts
    // it at 33 and text of 200 at 97.
    float x = std::min(NSMinX(inner) + 1 + textWidth, NSMaxX(inner) - 1);
    PSsetgray(NSBlack);
    NSRectFill(NSMakeRect(x, NSMinY(inner) + 1, 1, NSHeight(inner) - 2));
}

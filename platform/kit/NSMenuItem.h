// NSMenuItem: one entry of a menu: a title, the action it sends (to its target, or along the
// responder chain when the target is nil), a key equivalent with its modifiers, a tag, a state
// mark and an optional submenu.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class NSEvent;
class NSMenu;

class NSMenuItem : public NSObject {
    QL_OBJECT(NSMenuItem, NSObject)
public:
    ~NSMenuItem() override;
    static void setUpClass(Class& record);

    static Ref<NSMenuItem> itemWithTitle(const NSString& title, SEL action, const NSString& keyEquivalent);
    static Ref<NSMenuItem> separatorItem();

    const Ref<NSString>& title() const { return _title; }
    void setTitle(const NSString& title);
    SEL action() const { return _action; }
    void setAction(SEL action) { _action = action; }
    NSObject* target() const { return _target; }
    void setTarget(NSObject* target) { _target = target; }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    int state() const { return _state; }
    void setState(int state);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isSeparatorItem() const { return _separator; }

    // A single character; the Command modifier is implied unless the mask says otherwise.
    const Ref<NSString>& keyEquivalent() const { return _keyEquivalent; }
    void setKeyEquivalent(const NSString& key) { _keyEquivalent = NSString::stringWithString(key); }
    unsigned keyEquivalentModifierMask() const { return _keyEquivalentModifierMask; }
    void setKeyEquivalentModifierMask(unsigned mask) { _keyEquivalentModifierMask = mask; }

    const Ref<NSMenu>& submenu() const { return _submenu; }
    void setSubmenu(Ref<NSMenu> submenu);
    bool hasSubmenu() const { return static_cast<bool>(_submenu); }
    NSMenu* menu() const { return _menu; }

    // Sends the item's action as a menu choice does.
    bool performAction();

    Ref<NSObject> copyWithZone() const override;

protected:
    NSMenuItem();
    NSMenuItem(const NSMenuItem&) = default;

private:
    friend class NSMenu;
    void changed();

    Ref<NSString> _title;
    SEL _action;
    NSObject* _target = nullptr; // not retained, as targets are
    int _tag = 0;
    int _state = 0;
    bool _enabled = true;
    bool _separator = false;
    Ref<NSString> _keyEquivalent;
    unsigned _keyEquivalentModifierMask;
    Ref<NSMenu> _submenu;
    NSMenu* _menu = nullptr; // not retained: the menu owns its items
};

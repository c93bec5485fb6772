/*
 * Creates menu entries, passes edits on to the menu that holds them and sends their actions. The
 * setters defined here store a new value and then go through changed(), which notifies the owning
 * menu; the inline setters in the header only store. A new item has no menu, so edits made before
 * it joins one notify nobody.
 */
#include "platform/kit/NSMenuItem.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMenu.h"

NSMenuItem::NSMenuItem()
    : _title(NSString::string()), _keyEquivalent(NSString::string()), _keyEquivalentModifierMask(NSCommandKeyMask)
{
}

NSMenuItem::~NSMenuItem() = default;

void NSMenuItem::setUpClass(Class& record)
{
    record.addMethod("title", &NSMenuItem::title);
    record.addMethod("tag", &NSMenuItem::tag);
}

Ref<NSMenuItem> NSMenuItem::itemWithTitle(const NSString& title, SEL action, const NSString& keyEquivalent)
{
    Ref<NSMenuItem> item = make<NSMenuItem>();
    item->_title = NSString::stringWithString(title);
    item->_action = action;
    item->_keyEquivalent = NSString::stringWithString(keyEquivalent);
    return item;
}

Ref<NSMenuItem> NSMenuItem::separatorItem()
{
    Ref<NSMenuItem> item = make<NSMenuItem>();
    item->_separator = true;
    item->_enabled = false;
    return item;
}

void NSMenuItem::changed()
{
    if (_menu)
        _menu->menuChanged();
}

void NSMenuItem::setTitle(const NSString& title)
{
    if (_title->isEqualToString(&title))
        return;
    _title = NSString::stringWithString(title);
    changed();
}

void NSMenuItem::setState(int state)
{
    if (_state == state)
        return;
    _state = state;
    changed();
}

void NSMenuItem::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    changed();
}

void NSMenuItem::setSubmenu(Ref<NSMenu> submenu)
{
    // The outgoing submenu loses its back pointer before it is replaced, since it may outlive this
    // link. Passing null just detaches it.
    if (_submenu)
        _submenu->_supermenu = nullptr;
    _submenu = std::move(submenu);
    if (_submenu)
        _submenu->_supermenu = _menu;
    changed();
}

bool NSMenuItem::performAction()
{
    if (!_action || !_enabled || !NSApp)
        return false;
    // The action may drop the last other reference to this item, so one is held until sendAction
    // returns.
    Ref<NSMenuItem> keepAlive(this);
    return NSApp->sendAction(_action, _target, this);
}

Ref<NSObject> NSMenuItem::copyWithZone() const
{
    // The copy starts outside any menu, so setSubmenu below notifies nobody. The submenu is copied
    // too, because a submenu has a single _supermenu pointer.
    Ref<NSMenuItem> copy = itemWithTitle(*_title, _action, *_keyEquivalent);
    copy->_target = _target;
    copy->_tag = _tag;
    copy->_state = _state;
    copy->_enabled = _enabled;
    copy->_separator = _separator;
    copy->_keyEquivalentModifierMask = _keyEquivalentModifierMask;
    if (_submenu)
        copy->setSubmenu(copyObject(_submenu));
    return copy;
}

/*
 * Holds an ordered list of items, enables them, matches key presses and pops the menu up. Items
 * and submenus point back to their menu without retaining it, so insertion, removal and
 * destruction must keep these links right. Enabled states are only as fresh as the last update(),
 * which therefore runs before a pop-up and before a matched key acts. Changes to the title or the
 * list end in menuChanged, which tells the window server when the menu belongs to the main menu.
 */
#include "platform/kit/NSMenu.h"

#include "platform/foundation/NSException.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/WindowServer.h"

NSMenu::NSMenu(Ref<NSString> title) : _title(std::move(title))
{
}

NSMenu::~NSMenu()
{
    // Items and submenus may be held elsewhere and live on, so their unretained links to this menu
    // are cleared.
    for (const Ref<NSMenuItem>& item : _items) {
        item->_menu = nullptr;
        if (item->_submenu)
            item->_submenu->_supermenu = nullptr;
    }
}

Ref<NSMenu> NSMenu::menuWithTitle(const NSString& title)
{
    return make<NSMenu>(NSString::stringWithString(title));
}

void NSMenu::setTitle(const NSString& title)
{
    _title = NSString::stringWithString(title);
    menuChanged();
}

void NSMenu::addItem(Ref<NSMenuItem> item)
{
    insertItemAtIndex(std::move(item), numberOfItems());
}

void NSMenu::insertItemAtIndex(Ref<NSMenuItem> item, NSInteger index)
{
    if (!item)
        return;
    // An item has room for one menu link, so it must be taken out of its old menu first. Both
    // checks come before any change, and an index equal to the item count appends.
    if (item->_menu)
        NSException::raise(NSInternalInconsistencyException, "NSMenu: the item is already in a menu");
    if (index < 0 || index > numberOfItems())
        NSException::raise(NSRangeException, "NSMenu: index beyond the items");
    // The links are set before the insertion, because std::move leaves item empty.
    item->_menu = this;
    if (item->_submenu)
        item->_submenu->_supermenu = this;
    _items.insert(_items.begin() + index, std::move(item));
    menuChanged();
}

Ref<NSMenuItem> NSMenu::addItemWithTitle(const NSString& title, SEL action, const NSString& keyEquivalent)
{
    Ref<NSMenuItem> item = NSMenuItem::itemWithTitle(title, action, keyEquivalent);
    addItem(item);
    return item;
}

void NSMenu::removeItemAtIndex(NSInteger index)
{
    if (index < 0 || index >= numberOfItems())
        NSException::raise(NSRangeException, "NSMenu: index beyond the items");
    // Cleared while the list still holds the item; erase may release the last reference to it.
    _items[index]->_menu = nullptr;
    _items.erase(_items.begin() + index);
    menuChanged();
}

void NSMenu::removeAllItems()
{
    for (const Ref<NSMenuItem>& item : _items)
        item->_menu = nullptr;
    _items.clear();
    // Sent once for the whole list, not for each item.
    menuChanged();
}

Ref<NSMenuItem> NSMenu::itemWithTitle(const NSString& title) const
{
    NSInteger index = indexOfItemWithTitle(title);
    return index < 0 ? nullptr : _items[index];
}

Ref<NSMenuItem> NSMenu::itemWithTag(int tag) const
{
    for (const Ref<NSMenuItem>& item : _items) {
        if (item->tag() == tag)
            return item;
    }
    return nullptr;
}

Ref<NSMenuItem> NSMenu::itemAtIndex(NSInteger index) const
{
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    return _items[index];
}

// Titles must match exactly; among equal titles the first wins.
NSInteger NSMenu::indexOfItemWithTitle(const NSString& title) const
{
    for (std::size_t index = 0; index < _items.size(); ++index) {
        if (_items[index]->title()->isEqualToString(&title))
            return static_cast<NSInteger>(index);
    }
    return -1;
}

NSInteger NSMenu::indexOfItem(const NSMenuItem* item) const
{
    for (std::size_t index = 0; index < _items.size(); ++index) {
        if (_items[index].get() == item)
            return static_cast<NSInteger>(index);
    }
    return -1;
}

void NSMenu::update()
{
    for (const Ref<NSMenuItem>& item : _items) {
        // An item with a submenu only passes the update down; its own enabled state is not
        // touched. This happens even when this menu does not enable automatically, since each
        // submenu has its own setting.
        if (item->hasSubmenu()) {
            item->_submenu->update();
            continue;
        }
        if (!_autoenablesItems || item->isSeparatorItem() || !item->action())
            continue;
        // An item without a target takes whatever object the responder chain offers for its
        // action; when there is none, the item is disabled.
        NSObject* target = item->target() ? item->target() : NSTargetForAction(item->action());
        bool enabled = target && target->respondsToSelector(item->action());
        static const SEL validate("validateMenuItem:");
        // Asked only of a target that answers the action, so validation can turn an item off but
        // cannot enable one whose action has no taker.
        if (enabled && target->respondsToSelector(validate))
            enabled = target->performSelector(validate, {Value::ofObject(item)}).boolValue();
        item->setEnabled(enabled);
    }
}

bool NSMenu::performKeyEquivalent(NSEvent& event)
{
    if (event.type() != NSKeyDown)
        return false;
    const Ref<NSString>& characters = event.charactersIgnoringModifiers();
    if (!characters || characters->length() == 0)
        return false;
    // Shift is left out of this comparison because the case of the key equivalent stands for it:
    // with Command as the mask, "S" wants Command-Shift-S, while "s" is refused when Shift is
    // held.
    constexpr unsigned relevant = NSCommandKeyMask | NSAlternateKeyMask | NSControlKeyMask;
    unsigned held = event.modifierFlags() & relevant;
    Ref<NSString> pressed = characters->lowercaseString();
    // Walks a copy of the list: validation or the action may change the menu, and item refers into
    // the list being walked.
    for (const Ref<NSMenuItem>& item : std::vector<Ref<NSMenuItem>>(_items)) {
        if (item->hasSubmenu()) {
            // A submenu that finds no match lets the search go on with the next item.
            if (item->_submenu->performKeyEquivalent(event))
                return true;
            continue;
        }
        const Ref<NSString>& key = item->keyEquivalent();
        if (key->length() == 0 || (item->keyEquivalentModifierMask() & relevant) != held)
            continue;
        // An upper-case equivalent also wants Shift, as the platform's do.
        bool wantsShift = !key->isEqualToString(key->lowercaseString().get());
        if (wantsShift != ((event.modifierFlags() & NSShiftKeyMask) != 0))
            continue;
        if (!key->lowercaseString()->isEqualToString(pressed.get()))
            continue;
        // The menu may not have been opened since things changed, so the enabled states are
        // renewed before they count.
        update();
        // A disabled match still uses up the key press, so no later item gets it.
        if (!item->isEnabled())
            return true;
        item->performAction();
        return true;
    }
    return false;
}

// Each item gives one entry, separators included, so that an index in a path from the panel is
// also an index into the items.
std::vector<MenuEntry> NSMenu::entries() const
{
    std::vector<MenuEntry> entries;
    for (const Ref<NSMenuItem>& item : _items) {
        MenuEntry entry;
        entry.title = item->title()->UTF8String();
        entry.enabled = item->isEnabled();
        entry.checked = item->state() != 0;
        entry.separator = item->isSeparatorItem();
        if (item->hasSubmenu())
            entry.submenu = item->submenu()->entries();
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Each index picks an item and the next one looks in its submenu: {2, 0} is the first item in the
// submenu of the third. An empty path gives nil, as does one that goes on below an item without a
// submenu.
Ref<NSMenuItem> NSMenu::itemAtPath(const std::vector<int>& path) const
{
    const NSMenu* menu = this;
    Ref<NSMenuItem> item;
    for (int index : path) {
        if (!menu)
            return nullptr;
        item = menu->itemAtIndex(index);
        if (!item)
            return nullptr;
        menu = item->submenu().get();
    }
    return item;
}

Ref<NSMenuItem> NSMenu::popUpAtScreenLocation(NSPoint location, NSInteger highlightedIndex)
{
    // Holds the menu while it is open, since other references to it may go in the meantime.
    Ref<NSMenu> keepAlive(this);
    update();
    PopUpMenuRequest request {entries(), location, static_cast<int>(highlightedIndex)};
    Ref<NSMenuItem> chosen = itemAtPath(WindowServer::sharedServer().panels().popUpMenu(request));
    // An item that is disabled or only leads to a submenu does not count as a choice.
    if (!chosen || chosen->hasSubmenu() || !chosen->isEnabled())
        return nullptr;
    return chosen;
}

Ref<NSMenuItem> NSMenu::popUpContextMenu(NSMenu& menu, NSEvent& event, NSView* view)
{
    NSPoint location = event.locationInWindow();
    // A view decides the window when there is one, otherwise the event does. Without a window the
    // location is used unconverted.
    NSWindow* window = view ? view->window() : event.window();
    if (window)
        location = window->convertBaseToScreen(location);
    Ref<NSMenuItem> chosen = menu.popUpAtScreenLocation(location, -1);
    if (chosen)
        chosen->performAction();
    return chosen;
}

void NSMenu::menuChanged()
{
    // Climbs to the outermost menu, so a change deep in a submenu is noticed as well. NSApp is
    // checked because menus can be built before the application exists.
    const NSMenu* top = this;
    while (top->_supermenu)
        top = top->_supermenu;
    if (NSApp && NSApp->mainMenu() == top)
        WindowServer::sharedServer().mainMenuDidChange(NSApp->mainMenu());
}

Ref<NSObject> NSMenu::copyWithZone() const
{
    Ref<NSMenu> copy = menuWithTitle(*_title);
    copy->_autoenablesItems = _autoenablesItems;
    // The items are copied too, since addItem raises for an item that is already in a menu. The
    // copy itself starts without a supermenu.
    for (const Ref<NSMenuItem>& item : _items)
        copy->addItem(copyObject(item));
    return copy;
}

NSObject* NSTargetForAction(SEL action)
{
    return NSApp ? NSApp->targetForAction(action) : nullptr;
}

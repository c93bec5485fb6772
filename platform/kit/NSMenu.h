// NSMenu: a list of menu items; the application's main menu, submenus, context menus and the
// items of pop-up buttons. The window server shows the main menu; any menu can be popped up
// at the mouse, and its key equivalents are matched against key presses.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/back/PanelServer.h"

#include <vector>

class NSEvent;
class NSView;

class NSMenu : public NSObject {
    QL_OBJECT(NSMenu, NSObject)
public:
    ~NSMenu() override;

    static Ref<NSMenu> menuWithTitle(const NSString& title);

    const Ref<NSString>& title() const { return _title; }
    void setTitle(const NSString& title);

    const std::vector<Ref<NSMenuItem>>& itemArray() const { return _items; }
    NSInteger numberOfItems() const { return static_cast<NSInteger>(_items.size()); }
    void addItem(Ref<NSMenuItem> item);
    void insertItemAtIndex(Ref<NSMenuItem> item, NSInteger index);
    Ref<NSMenuItem> addItemWithTitle(const NSString& title, SEL action, const NSString& keyEquivalent);
    void removeItemAtIndex(NSInteger index);
    void removeAllItems();
    // nil (or -1) when none has that title or tag.
    Ref<NSMenuItem> itemWithTitle(const NSString& title) const;
    Ref<NSMenuItem> itemWithTag(int tag) const;
    Ref<NSMenuItem> itemAtIndex(NSInteger index) const;
    NSInteger indexOfItemWithTitle(const NSString& title) const;
    NSInteger indexOfItem(const NSMenuItem* item) const;
    NSMenu* supermenu() const { return _supermenu; }

    // Items are enabled by asking their targets (validateMenuItem:, else whether they answer the
    // action); otherwise each keeps the state it was given.
    bool autoenablesItems() const { return _autoenablesItems; }
    void setAutoenablesItems(bool autoenables) { _autoenablesItems = autoenables; }
    // Enables the items as above, submenus too.
    void update();

    // The item whose key equivalent the key press matches, its action sent; NO when none.
    bool performKeyEquivalent(NSEvent& event);

    // Pops the menu up at the event's location in the view and sends the chosen item's action;
    // answers the item (nil when none was chosen).
    static Ref<NSMenuItem> popUpContextMenu(NSMenu& menu, NSEvent& event, NSView* view);
    // The same at a screen point, with one item under the pointer.
    Ref<NSMenuItem> popUpAtScreenLocation(NSPoint location, NSInteger highlightedIndex);

    // What the window server shows of the menu.
    std::vector<MenuEntry> entries() const;
    // The item a path of indexes from entries() leads to; nil for a bad path.
    Ref<NSMenuItem> itemAtPath(const std::vector<int>& path) const;

    // The menu or one of its items changed: the main menu is shown again.
    void menuChanged();

    Ref<NSObject> copyWithZone() const override;

protected:
    explicit NSMenu(Ref<NSString> title);
    NSMenu(const NSMenu&) = default;

private:
    friend class NSMenuItem;

    Ref<NSString> _title;
    std::vector<Ref<NSMenuItem>> _items;
    NSMenu* _supermenu = nullptr; // not retained: the supermenu owns this one through its item
    bool _autoenablesItems = true;
};

// The object an action sent along the responder chain reaches; nullptr when none answers it.
NSObject* NSTargetForAction(SEL action);

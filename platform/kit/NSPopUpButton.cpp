/*
 * Keeps a menu of choices and the index of the selected one, and shows that item's title as the
 * control's string value. Selection goes through selectItemAtIndex, which updates index and text
 * together; an index of -1 with empty text stands for no selection. A press runs the menu, selects
 * the choice and then sends the button's action.
 */
#include "platform/kit/NSPopUpButton.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSWindow.h"

NSPopUpButton::NSPopUpButton(NSRect frame) : NSButton(frame), _items(NSMenu::menuWithTitle(*NSString::string()))
{
    // The items are added with an empty action, so their enabled state is not left to the menu's
    // automatic enabling.
    _items->setAutoenablesItems(false);
    cell()->setAlignment(NSLeftTextAlignment);
}

NSPopUpButton::~NSPopUpButton() = default;

void NSPopUpButton::setUpClass(Class& record)
{
    record.addMethod("titleOfSelectedItem", &NSPopUpButton::titleOfSelectedItem);
    record.addMethod("indexOfSelectedItem", &NSPopUpButton::indexOfSelectedItem);
}

Ref<NSPopUpButton> NSPopUpButton::popUpButtonWithFrame(NSRect frame)
{
    return make<NSPopUpButton>(frame);
}

void NSPopUpButton::addItemWithTitle(const NSString& title)
{
    _items->addItemWithTitle(title, SEL(), *NSString::string());
    // The first item added to an empty button becomes the selection; later additions leave the
    // selection alone.
    if (_selectedIndex < 0)
        selectItemAtIndex(0);
}

void NSPopUpButton::removeAllItems()
{
    _items->removeAllItems();
    _selectedIndex = -1;
    NSControl::setStringValue(*NSString::string());
}

Ref<NSString> NSPopUpButton::titleOfSelectedItem() const
{
    Ref<NSMenuItem> item = selectedItem();
    return item ? item->title() : NSString::string();
}

void NSPopUpButton::selectItemAtIndex(NSInteger index)
{
    Ref<NSMenuItem> item = _items->itemAtIndex(index);
    // An index for which the menu has no item clears the selection, which is also how an unknown
    // title ends up in selectItemWithTitle.
    _selectedIndex = item ? index : -1;
    NSControl::setStringValue(item ? *item->title() : *NSString::string());
}

void NSPopUpButton::selectItemWithTitle(const NSString& title)
{
    selectItemAtIndex(_items->indexOfItemWithTitle(title));
}

void NSPopUpButton::setTitle(const NSString& title)
{
    if (_items->indexOfItemWithTitle(title) < 0)
        _items->addItemWithTitle(title, SEL(), *NSString::string());
    selectItemWithTitle(title);
}

int NSPopUpButton::selectedTag() const
{
    Ref<NSMenuItem> item = selectedItem();
    // With nothing selected the answer is -1, which an item could also carry as its own tag.
    return item ? item->tag() : -1;
}

void NSPopUpButton::mouseDown(NSEvent& event)
{
    if (!isEnabled() || !window() || _items->numberOfItems() == 0)
        return;
    // The action sent at the end may release this button, so a reference is held throughout.
    Ref<NSPopUpButton> keepAlive(this);
    // The top edge is y 0 in a flipped view and the full height otherwise; the null view converts
    // to window coordinates, and the window then converts to screen ones.
    NSPoint topLeft = convertPointToView(NSMakePoint(0, isFlipped() ? 0 : bounds().size.height), nullptr);
    Ref<NSMenuItem> chosen = _items->popUpAtScreenLocation(window()->convertBaseToScreen(topLeft), _selectedIndex);
    (void)event;
    if (!chosen)
        return;
    // Selecting before sending lets the target read the new choice from the button.
    selectItemAtIndex(_items->indexOfItem(chosen.get()));
    sendActionTo(action(), target());
}

void NSPopUpButton::drawRect(NSRect rect)
{
    NSButton::drawRect(rect);
    // The pop-up mark at the right end.
    NSRect mark = NSMakeRect(NSMaxX(bounds()) - 14, NSMidY(bounds()) - 3, 8, 6);
    // In bounds of 100 by 20 at the origin the mark starts at 86, 7 and measures 8 by 6, leaving 6
    // units free on the right.
    NSDrawButton(mark, mark);
}

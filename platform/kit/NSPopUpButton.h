// NSPopUpButton: a button that shows the title of its selected item and, when pressed, pops
// its items up as a menu; choosing one selects it and sends the button's action.
#pragma once

#include "platform/kit/NSButton.h"
#include "platform/kit/NSMenu.h"

class NSPopUpButton : public NSButton {
    QL_OBJECT(NSPopUpButton, NSButton)
public:
    ~NSPopUpButton() override;
    static void setUpClass(Class& record);

    static Ref<NSPopUpButton> popUpButtonWithFrame(NSRect frame);

    const Ref<NSMenu>& menu() const { return _items; }
    void addItemWithTitle(const NSString& title);
    void removeAllItems();
    NSInteger numberOfItems() const { return _items->numberOfItems(); }
    Ref<NSMenuItem> itemAtIndex(NSInteger index) const { return _items->itemAtIndex(index); }
    Ref<NSMenuItem> itemWithTitle(const NSString& title) const { return _items->itemWithTitle(title); }
    Ref<NSMenuItem> selectedItem() const { return _items->itemAtIndex(_selectedIndex); }
    NSInteger indexOfSelectedItem() const { return _selectedIndex; }
    Ref<NSString> titleOfSelectedItem() const;
    void selectItemAtIndex(NSInteger index);
    void selectItemWithTitle(const NSString& title);
    // Selects the item of that title, adding it when there is none (the platform's setTitle:).
    void setTitle(const NSString& title);
    int selectedTag() const override;

    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;

protected:
    explicit NSPopUpButton(NSRect frame);
    NSPopUpButton(const NSPopUpButton&) = delete;

private:
    Ref<NSMenu> _items;
    NSInteger _selectedIndex = -1;
};

#include "platform/kit/NSTextStorage.h"

#include "platform/kit/NSLayoutManager.h"

#include <algorithm>

// Layout managers hold their storage: none is left when it goes.
NSTextStorage::~NSTextStorage() = default;

void NSTextStorage::addLayoutManager(NSLayoutManager* manager)
{
    if (std::find(_layoutManagers.begin(), _layoutManagers.end(), manager) == _layoutManagers.end())
        _layoutManagers.push_back(manager);
}

void NSTextStorage::removeLayoutManager(NSLayoutManager* manager)
{
    std::erase(_layoutManagers, manager);
}

void NSTextStorage::edited()
{
    // A manager may drop the storage while it is told.
    std::vector<NSLayoutManager*> managers = _layoutManagers;
    for (NSLayoutManager* manager : managers)
        manager->textStorageEdited(*this);
}

void NSTextStorage::setContents(const NSAttributedString* string)
{
    if (string)
        setAttributedString(*string);
    else if (length() > 0)
        deleteCharactersInRange(NSMakeRange(0, length()));
    edited();
}

// QLClassTable: entries kept by class and looked up with inheritance: a class without an entry
// of its own answers its nearest superclass's. Output formats dispatch on the class of each
// shape or value through one, so a new format or a new class adds entries at registration and
// touches no header of the classes it writes.
#pragma once

#include "platform/foundation/Class.h"

#include <unordered_map>
#include <utility>

template <class Entry>
class QLClassTable {
public:
    void setEntryForClass(const Class* record, Entry entry) { _entries[record] = std::move(entry); }

    // The entry of the class or of its nearest superclass that has one; nullptr when none has.
    const Entry* entryForClass(const Class* record) const
    {
        for (; record; record = record->superclass()) {
            if (auto found = _entries.find(record); found != _entries.end())
                return &found->second;
        }
        return nullptr;
    }

private:
    std::unordered_map<const Class*, Entry> _entries;
};

// NSDictionary(QLArchiver): dictionary records, "Key0"/"Val0", "Key1"/"Val1", ...
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/Format.h"

#include <algorithm>

void ql::writeDictionaryToArchiver(NSDictionary& dictionary, QLArchiver& archiver)
{
    using Entry = NSDictionary::Entry;
    // An empty dictionary counts as having string keys. A single key that is not a string switches
    // the whole record to object keys.
    bool stringKeys = std::all_of(dictionary.begin(), dictionary.end(), [](const Entry& entry) {
        return dynamic_cast<const NSString*>(entry.first.get()) != nullptr;
    });
    if (!stringKeys)
        archiver.writeBOOLWithName(true, "NonStandardKeyClass");
    int index = 0;
    for (const Entry& entry : dictionary) {
        // Entries that cannot be archived are left out; the others are numbered without gaps.
        if (!QLArchiver::isArchivableClass(entry.second->classObject()))
            continue;
        // Both checks come before the entry is written, because writeObjectWithName raises for a
        // class it cannot archive.
        if (!stringKeys && !QLArchiver::isArchivableClass(entry.first->classObject()))
            continue;
        std::string keyName = formatText("Key%d", index);
        if (stringKeys)
            archiver.writeStringWithName(entry.first.get(), keyName);
        else
            archiver.writeObjectWithName(entry.first.get(), keyName);
        archiver.writeObjectWithName(entry.second.get(), formatText("Val%d", index));
        ++index;
    }
}

Ref<NSObject> ql::newDictionaryWithArchiver(QLArchiver& archiver)
{
    auto dictionary = NSMutableDictionary::dictionary();
    // Remembered while still empty, so that a reference back from an entry is found by
    // objectWithId, which raises for it, instead of reading as nil.
    archiver.rememberObject(dictionary.get());
    // The presence of the marker decides, not its value.
    bool objectKeys = archiver.hasValueNamed("NonStandardKeyClass");
    for (int index = 0;; ++index) {
        std::string keyName = formatText("Key%d", index);
        // The first missing key ends the reading: with "Key0", "Key1" and "Key3" stored, two
        // entries are read.
        if (!archiver.hasValueNamed(keyName))
            return dictionary;
        Ref<NSObject> key = objectKeys ? archiver.readObjectWithName(keyName) : archiver.readStringWithName(keyName);
        Ref<NSObject> value = archiver.readObjectWithName(formatText("Val%d", index));
        // An entry whose key or value reads as nil is skipped and the numbering goes on.
        if (key && value)
            dictionary->setObjectForKey(std::move(value), std::move(key));
    }
}

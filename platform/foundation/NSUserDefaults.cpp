/*
 * Answers lookups from two in-memory dictionaries: the persistent one, filled from a property-list
 * file, and behind it the registered fallbacks. The typed getters go through objectForKey and
 * convert what it finds, while the typed setters turn their value into text and go through
 * setObjectForKey. Edits change memory only and raise _changed. It is synchronize that touches the
 * file again, writing when _changed is set and rereading when it is not. Registered values stay
 * out of the file, so each process has to register them anew.
 */
#include "platform/foundation/NSUserDefaults.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/foundation/NSPropertyListPrivate.h"
#include "platform/foundation/NSString.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace {

// The process's defaults; single-threaded by design.
Ref<NSUserDefaults>& standardDefaults()
{
    // The holder is allocated once and not freed, so no destructor runs for it at exit, when other
    // statics may already be gone.
    static auto* defaults = new Ref<NSUserDefaults>();
    return *defaults;
}

// An unset variable and an empty one both give an empty string, so callers need one test for the
// two cases.
std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder()
{
    std::string home = environmentValue("HOME");
    if (!home.empty())
        return home;
    // getpwuid gives null when the user has no entry, and its result lives in storage that later
    // calls may overwrite, hence the immediate copy into a string.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

} // namespace

NSUserDefaults::NSUserDefaults(std::string filePath)
    : _filePath(std::move(filePath))
    , _persistent(make<NSMutableDictionary>())
    , _registered(make<NSMutableDictionary>())
{
    readFile();
}

NSUserDefaults::~NSUserDefaults() = default;

Ref<NSUserDefaults> NSUserDefaults::standardUserDefaults()
{
    if (!standardDefaults())
        standardDefaults() = make<NSUserDefaults>(defaultsFilePath());
    return standardDefaults();
}

// Callers that still hold the old object keep it, and it no longer shares changes with the one
// created next.
void NSUserDefaults::resetStandardUserDefaults()
{
    standardDefaults() = nullptr;
}

std::string NSUserDefaults::defaultsFilePath()
{
    std::string file = environmentValue("QUILLORA_DEFAULTS_FILE");
    if (!file.empty())
        return file;
    // The XDG rules ignore a relative configuration folder.
    std::string configuration = environmentValue("XDG_CONFIG_HOME");
    // With HOME=/home/u, a relative "conf" is passed over and the result is
    // /home/u/.config/Quillora/Defaults.plist; an absolute /srv/conf gives
    // /srv/conf/Quillora/Defaults.plist.
    if (configuration.empty() || configuration.front() != '/') {
        std::string home = homeFolder();
        if (home.empty())
            return std::string();
        configuration = home + "/.config";
    }
    return configuration + "/Quillora/Defaults.plist";
}

// Replaces the persistent values wholesale, so unsaved edits would be lost; synchronize therefore
// calls it only while _changed is false.
void NSUserDefaults::readFile()
{
    _persistent->removeAllObjects();
    _changed = false;
    if (_filePath.empty())
        return;
    // A broken file is logged by the reader and counts as empty: the settings are a convenience.
    if (Ref<NSDictionary> stored = ql::dictionaryFromPropertyListFile(_filePath))
        _persistent->addEntriesFromDictionary(*stored);
}

Ref<NSObject> NSUserDefaults::objectForKey(const NSString& key) const
{
    // A stored value hides the registered one even when it is of the wrong kind: stringForKey then
    // gives nil, not the fallback.
    if (Ref<NSObject> value = _persistent->objectForKey(&key))
        return value;
    return _registered->objectForKey(&key);
}

Ref<NSObject> NSUserDefaults::objectForKey(std::string_view key) const
{
    return objectForKey(*NSString::stringWithUTF8String(key));
}

Ref<NSString> NSUserDefaults::stringForKey(std::string_view key) const
{
    return ref_cast<NSString>(objectForKey(key));
}

Ref<NSArray> NSUserDefaults::arrayForKey(std::string_view key) const
{
    return ref_cast<NSArray>(objectForKey(key));
}

Ref<NSDictionary> NSUserDefaults::dictionaryForKey(std::string_view key) const
{
    return ref_cast<NSDictionary>(objectForKey(key));
}

bool NSUserDefaults::boolForKey(std::string_view key) const
{
    Ref<NSObject> value = objectForKey(key);
    // Text is tried first because the typed setters store text; a number can still come in through
    // setObjectForKey or registerDefaults.
    if (auto text = ref_cast<NSString>(value))
        return text->boolValue();
    if (auto number = ref_cast<NSNumber>(value))
        return number->boolValue();
    return false;
}

NSInteger NSUserDefaults::integerForKey(std::string_view key) const
{
    Ref<NSObject> value = objectForKey(key);
    if (auto text = ref_cast<NSString>(value))
        return static_cast<NSInteger>(text->longLongValue());
    if (auto number = ref_cast<NSNumber>(value))
        return number->longValue();
    return 0;
}

float NSUserDefaults::floatForKey(std::string_view key) const
{
    Ref<NSObject> value = objectForKey(key);
    if (auto text = ref_cast<NSString>(value))
        return text->floatValue();
    if (auto number = ref_cast<NSNumber>(value))
        return number->floatValue();
    return 0;
}

void NSUserDefaults::setObjectForKey(Ref<NSObject> value, const NSString& key)
{
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    // The key is copied so that later changes to a mutable string held by the caller do not reach
    // the dictionary.
    _persistent->setObjectForKey(std::move(value), copyObject(key));
    _changed = true;
}

void NSUserDefaults::setObjectForKey(Ref<NSObject> value, std::string_view key)
{
    setObjectForKey(std::move(value), *NSString::stringWithUTF8String(key));
}

void NSUserDefaults::setBoolForKey(bool value, std::string_view key)
{
    setObjectForKey(NSString::stringWithUTF8String(value ? "YES" : "NO"), key);
}

void NSUserDefaults::setIntegerForKey(NSInteger value, std::string_view key)
{
    setObjectForKey(NSString::stringWithFormat("%ld", value), key);
}

void NSUserDefaults::setFloatForKey(float value, std::string_view key)
{
    setObjectForKey(NSNumber::numberWithFloat(value)->stringValue(), key);
}

// Removing an absent key leaves _changed alone and so causes no write. Once a stored value is
// gone, a registered one for the same key shows through again.
void NSUserDefaults::removeObjectForKey(const NSString& key)
{
    if (!_persistent->objectForKey(&key))
        return;
    _persistent->removeObjectForKey(&key);
    _changed = true;
}

void NSUserDefaults::removeObjectForKey(std::string_view key)
{
    removeObjectForKey(*NSString::stringWithUTF8String(key));
}

void NSUserDefaults::registerDefaults(const NSDictionary& registrationDictionary)
{
    _registered->addEntriesFromDictionary(registrationDictionary);
}

bool NSUserDefaults::synchronize()
{
    if (_filePath.empty())
        return false;
    // Without edits the file wins, which picks up what another process has written. With edits the
    // whole dictionary is written, not merged with the file.
    if (!_changed) {
        readFile();
        return true;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(_filePath).parent_path();
    // A bare file name has an empty parent and needs no folder. The error code is not examined,
    // since a missing folder makes the write below fail.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    std::string text = ql::propertyListDescription(*_persistent)->UTF8String() + "\n";
    if (!NSData::dataWithBytes(text)->writeToFile(_filePath, true)) {
        // _changed stays set here, so the next synchronize tries the write again.
        NSLog("%s: cannot write the user defaults", _filePath);
        return false;
    }
    _changed = false;
    return true;
}

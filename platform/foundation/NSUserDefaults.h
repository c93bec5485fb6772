// NSUserDefaults: the user's settings: a property-list dictionary in one file of our own,
// "<XDG_CONFIG_HOME or ~/.config>/Quillora/Defaults.plist" (QUILLORA_DEFAULTS_FILE names another
// file), over the registered fallbacks. Values are property lists; booleans and numbers are
// stored as their text, as the file keeps them.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <string>
#include <string_view>

class NSArray;
class NSDictionary;
class NSMutableDictionary;
class NSString;

class QL_EXPORT NSUserDefaults : public NSObject {
    QL_OBJECT(NSUserDefaults, NSObject)
protected:
    // Defaults kept in the file; an empty path keeps them in memory only.
    explicit NSUserDefaults(std::string filePath);
    NSUserDefaults(const NSUserDefaults&) = delete;

public:
    ~NSUserDefaults() override;

    // The process's defaults, read on first use; single-threaded by design.
    static Ref<NSUserDefaults> standardUserDefaults();
    // Drops the process's defaults (unsaved changes included); the next use reads the file again.
    static void resetStandardUserDefaults();
    // The file of the process's defaults; empty when there is no home folder.
    static std::string defaultsFilePath();

    // The stored value, else the registered one, else nil.
    Ref<NSObject> objectForKey(const NSString& key) const;
    Ref<NSObject> objectForKey(std::string_view key) const;
    // nil when the value is not of that kind.
    Ref<NSString> stringForKey(std::string_view key) const;
    Ref<NSArray> arrayForKey(std::string_view key) const;
    Ref<NSDictionary> dictionaryForKey(std::string_view key) const;
    // Text or numbers read as the platform reads them ("YES" is YES); 0 or NO when absent.
    bool boolForKey(std::string_view key) const;
    NSInteger integerForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;

    // A nil value removes the key.
    void setObjectForKey(Ref<NSObject> value, const NSString& key);
    void setObjectForKey(Ref<NSObject> value, std::string_view key);
    void setBoolForKey(bool value, std::string_view key);
    void setIntegerForKey(NSInteger value, std::string_view key);
    void setFloatForKey(float value, std::string_view key);
    void removeObjectForKey(const NSString& key);
    void removeObjectForKey(std::string_view key);

    // Fallbacks for absent keys; kept in memory only.
    void registerDefaults(const NSDictionary& registrationDictionary);

    // Writes the changes atomically, or, when there are none, reads the file again. NO when the
    // file cannot be written.
    bool synchronize();

private:
    void readFile();

    std::string _filePath;
    Ref<NSMutableDictionary> _persistent;
    Ref<NSMutableDictionary> _registered;
    bool _changed = false;
};

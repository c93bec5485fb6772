// NSPasteboard: the general pasteboard: data under named types, declared by the writer with an
// order of preference. The window server keeps it (the Qt server mirrors it to the system
// clipboard: strings as text, other types under a MIME type of their own).
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <vector>

class NSArray;
class NSData;

extern const char* const NSStringPboardType;
extern const char* const NSFilenamesPboardType;
extern const char* const NSRTFPboardType;
extern const char* const NSTIFFPboardType;
extern const char* const NSPostScriptPboardType;
extern const char* const NSColorPboardType;

class NSPasteboard : public NSObject {
    QL_OBJECT(NSPasteboard, NSObject)
public:
    ~NSPasteboard() override;

    static Ref<NSPasteboard> generalPasteboard();

    // Empties the pasteboard and declares the types that will be written, best first.
    void declareTypes(const std::vector<std::string>& types);
    // The types on the pasteboard, best first.
    std::vector<std::string> types() const;
    // The first of the types that the pasteboard holds; empty when none.
    std::string availableTypeFromArray(const std::vector<std::string>& types) const;

    // Only declared types are written; NO otherwise.
    bool setDataForType(Ref<NSData> data, const std::string& type);
    bool setStringForType(const NSString& string, const std::string& type);
    // A property list written as its text (file name lists).
    bool setPropertyListForType(const NSObject& propertyList, const std::string& type);
    Ref<NSData> dataForType(const std::string& type) const;
    Ref<NSString> stringForType(const std::string& type) const;
    Ref<NSObject> propertyListForType(const std::string& type) const;

protected:
    NSPasteboard();
    NSPasteboard(const NSPasteboard&) = default;
};

// NSPasteboard: data under named types, declared by the writer with an order of preference.
// Pasteboards go by name. The window server keeps the general one (the Qt server mirrors it to the
// system clipboard: strings as text, other types under a MIME type of their own); the others,
// such as the find pasteboard, live in the process.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <utility>
#include <vector>

class NSArray;

extern const char* const NSGeneralPboard;
extern const char* const NSFindPboard;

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

    // One pasteboard per name, for the whole process.
    static Ref<NSPasteboard> pasteboardWithName(const std::string& name);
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
    explicit NSPasteboard(std::string name);
    NSPasteboard(const NSPasteboard&) = default;

private:
    using Contents = std::vector<std::pair<std::string, Ref<NSData>>>;
    Contents contents() const;
    void setContents(Contents contents);

    std::string _name;
    // What a pasteboard other than the general one holds.
    Contents _contents;
};

// NSPasteboard: data under named types, declared by the writer with an order of preference.
// Pasteboards go by name: the general one (cut, copy and paste), the find one (the string last
// searched for, shared between find panels) and the drag one (what a drag carries). The window
// server keeps them; the Qt server mirrors the general one to the system clipboard, the find one
// to the system's find buffer where there is one, and the drag one to the data of a drag
// (strings as text, file names as a URI list, RTF, colours, TIFF, JPEG and GIF images under
// their MIME types, other types under a MIME type of their own).
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <vector>

class NSArray;

extern const char* const NSGeneralPboard;
extern const char* const NSFindPboard;
extern const char* const NSDragPboard;

extern const char* const NSStringPboardType;
// A property list: the array of the files' paths.
extern const char* const NSFilenamesPboardType;
extern const char* const NSRTFPboardType;
extern const char* const NSTIFFPboardType;
extern const char* const NSPostScriptPboardType;
// Red, green, blue and alpha as four 16-bit little-endian numbers (NSColor reads and writes it).
extern const char* const NSColorPboardType;

class NSPasteboard : public NSObject {
    QL_OBJECT(NSPasteboard, NSObject)
public:
    ~NSPasteboard() override;

    // One pasteboard per name, for the whole process.
    static Ref<NSPasteboard> pasteboardWithName(const std::string& name);
    static Ref<NSPasteboard> generalPasteboard();
    const std::string& name() const { return _name; }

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
    // nil when the data is not a property list (the pasteboard is outside input).
    Ref<NSObject> propertyListForType(const std::string& type) const;

protected:
    explicit NSPasteboard(std::string name);
    NSPasteboard(const NSPasteboard&) = default;

private:
    std::string _name;
};

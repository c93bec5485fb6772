/*
 * Reads and writes typed data on named pasteboards whose contents live in the window server; the
 * objects here hold just a name. A writer first calls declareTypes, then fills in the declared
 * types, since setting an undeclared type fails. Strings are stored as UTF-8 data and property
 * lists as their text, so those calls layer on top of setDataForType and dataForType, and nothing
 * is cached between calls.
 */
#include "platform/kit/NSPasteboard.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>
#include <map>

const char* const NSGeneralPboard = "NSGeneralPboard";
const char* const NSFindPboard = "NSFindPboard";
const char* const NSDragPboard = "NSDragPboard";

const char* const NSStringPboardType = "NSStringPboardType";
const char* const NSFilenamesPboardType = "NSFilenamesPboardType";
const char* const NSRTFPboardType = "NSRTFPboardType";
const char* const NSTIFFPboardType = "NSTIFFPboardType";
const char* const NSPostScriptPboardType = "NSPostScriptPboardType";
const char* const NSColorPboardType = "NSColorPboardType";

NSPasteboard::NSPasteboard(std::string name)
    : _name(std::move(name))
{
}

NSPasteboard::~NSPasteboard() = default;

Ref<NSPasteboard> NSPasteboard::pasteboardWithName(const std::string& name)
{
    // Process-wide, single-threaded by design; a pasteboard lives as long as the process.
    static std::map<std::string, Ref<NSPasteboard>, std::less<>> pasteboards;
    // Indexing inserts an empty reference for a new name, which is filled in just below; later
    // calls with that name get the same object.
    Ref<NSPasteboard>& pasteboard = pasteboards[name];
    if (!pasteboard)
        pasteboard = make<NSPasteboard>(name);
    return pasteboard;
}

Ref<NSPasteboard> NSPasteboard::generalPasteboard()
{
    return pasteboardWithName(NSGeneralPboard);
}

void NSPasteboard::declareTypes(const std::vector<std::string>& types)
{
    WindowServer::PasteboardContents contents;
    // Each type starts with null data as a placeholder, and the order given is kept as the order
    // of preference.
    for (const std::string& type : types)
        contents.emplace_back(type, nullptr);
    WindowServer::sharedServer().setPasteboardContents(_name, std::move(contents));
}

std::vector<std::string> NSPasteboard::types() const
{
    std::vector<std::string> types;
    for (const auto& [type, data] : WindowServer::sharedServer().pasteboardContents(_name))
        types.push_back(type);
    return types;
}

std::string NSPasteboard::availableTypeFromArray(const std::vector<std::string>& wanted) const
{
    std::vector<std::string> held = types();
    // The caller's order decides, not the pasteboard's: wanting B then A from a pasteboard holding
    // A, B gives B.
    for (const std::string& type : wanted) {
        if (std::find(held.begin(), held.end(), type) != held.end())
            return type;
    }
    return {};
}

bool NSPasteboard::setDataForType(Ref<NSData> data, const std::string& type)
{
    // The server is given whole contents, so one entry is changed in the fetched list and the full
    // list is sent back, keeping the other types' data.
    WindowServer::PasteboardContents contents = WindowServer::sharedServer().pasteboardContents(_name);
    for (auto& [declared, held] : contents) {
        if (declared == type) {
            held = std::move(data);
            WindowServer::sharedServer().setPasteboardContents(_name, std::move(contents));
            // Returning at once matters, as the list being looped over has just been moved away.
            return true;
        }
    }
    return false;
}

bool NSPasteboard::setStringForType(const NSString& string, const std::string& type)
{
    std::string text = string.UTF8String();
    return setDataForType(NSData::dataWithBytes(text.data(), text.size()), type);
}

bool NSPasteboard::setPropertyListForType(const NSObject& propertyList, const std::string& type)
{
    Ref<NSString> text = ql::propertyListDescription(propertyList);
    // Fails when the object has no text form or when the type was not declared.
    return text && setStringForType(*text, type);
}

// Null means either that the type is absent or that it was declared and its data not yet set.
Ref<NSData> NSPasteboard::dataForType(const std::string& type) const
{
    for (const auto& [declared, held] : WindowServer::sharedServer().pasteboardContents(_name)) {
        if (declared == type)
            return held;
    }
    return nullptr;
}

Ref<NSString> NSPasteboard::stringForType(const std::string& type) const
{
    Ref<NSData> data = dataForType(type);
    return data ? NSString::stringWithData(*data, NSUTF8StringEncoding) : nullptr;
}

Ref<NSObject> NSPasteboard::propertyListForType(const std::string& type) const
{
    Ref<NSString> text = stringForType(type);
    if (!text)
        return nullptr;
    // Text that does not parse throws, and the exception is turned into nil so that callers have
    // one failure result to check.
    try {
        return text->propertyList();
    } catch (const std::exception&) {
        return nullptr;
    }
}

#include "platform/kit/NSPasteboard.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>
#include <map>

const char* const NSStringPboardType = "NSStringPboardType";
const char* const NSFilenamesPboardType = "NSFilenamesPboardType";
const char* const NSRTFPboardType = "NSRTFPboardType";
const char* const NSTIFFPboardType = "NSTIFFPboardType";
const char* const NSPostScriptPboardType = "NSPostScriptPboardType";
const char* const NSColorPboardType = "NSColorPboardType";
const char* const NSGeneralPboard = "NSGeneralPboard";
const char* const NSFindPboard = "NSFindPboard";

NSPasteboard::NSPasteboard(std::string name) : _name(std::move(name)) {}

NSPasteboard::~NSPasteboard() = default;

Ref<NSPasteboard> NSPasteboard::pasteboardWithName(const std::string& name)
{
    // Single-threaded by design: the pasteboards live for the process.
    static std::map<std::string, Ref<NSPasteboard>> pasteboards;
    Ref<NSPasteboard>& pasteboard = pasteboards[name];
    if (!pasteboard)
        pasteboard = make<NSPasteboard>(name);
    return pasteboard;
}

Ref<NSPasteboard> NSPasteboard::generalPasteboard()
{
    return pasteboardWithName(NSGeneralPboard);
}

NSPasteboard::Contents NSPasteboard::contents() const
{
    return _name == NSGeneralPboard ? WindowServer::sharedServer().pasteboardContents() : _contents;
}

void NSPasteboard::setContents(Contents contents)
{
    if (_name == NSGeneralPboard)
        WindowServer::sharedServer().setPasteboardContents(std::move(contents));
    else
        _contents = std::move(contents);
}

void NSPasteboard::declareTypes(const std::vector<std::string>& types)
{
    Contents contents;
    for (const std::string& type : types)
        contents.emplace_back(type, nullptr);
    setContents(std::move(contents));
}

std::vector<std::string> NSPasteboard::types() const
{
    std::vector<std::string> types;
    for (const auto& [type, data] : contents())
        types.push_back(type);
    return types;
}

std::string NSPasteboard::availableTypeFromArray(const std::vector<std::string>& wanted) const
{
    std::vector<std::string> held = types();
    for (const std::string& type : wanted) {
        if (std::find(held.begin(), held.end(), type) != held.end())
            return type;
    }
    return {};
}

bool NSPasteboard::setDataForType(Ref<NSData> data, const std::string& type)
{
    Contents held = contents();
    for (auto& [declared, bytes] : held) {
        if (declared == type) {
            bytes = std::move(data);
            setContents(std::move(held));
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
    return text && setStringForType(*text, type);
}

Ref<NSData> NSPasteboard::dataForType(const std::string& type) const
{
    for (const auto& [declared, held] : contents()) {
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
    try {
        return text->propertyList();
    } catch (const std::exception&) {
        return nullptr;
    }
}

#include "tools/quillora/QLDataFileReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>

namespace {

// Deeper data is refused rather than walked: no report needs it and the stack must hold.
constexpr int maximumDepth = 256;

class JSONConverter {
public:
    // Rows repeat their keys and many of their values: short strings are made once and shared
    // (they are immutable), which saves most of the time and memory of a large data file.
    Ref<NSString> sharedString(const std::string& text) const
    {
        constexpr std::size_t longestShared = 64;
        if (text.size() > longestShared)
            return NSString::stringWithUTF8String(text);
        Ref<NSString>& shared = _strings[text];
        if (!shared)
            shared = NSString::stringWithUTF8String(text);
        return shared;
    }

    explicit JSONConverter(const std::string& path)
        : _path(path)
    {
    }

    Ref<NSObject> convert(const nlohmann::json& value, int depth) const
    {
        if (depth > maximumDepth)
            NSException::raiseFormat(NSGenericException, "%s: the data is nested more than %d levels deep", _path,
                                     maximumDepth);
        switch (value.type()) {
        case nlohmann::json::value_t::object: return convertObject(value, depth);
        case nlohmann::json::value_t::array: return convertArray(value, depth);
        case nlohmann::json::value_t::string: return sharedString(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::boolean: return NSNumber::numberWithBool(value.get<bool>());
        case nlohmann::json::value_t::number_integer: return NSNumber::numberWithLongLong(value.get<long long>());
        case nlohmann::json::value_t::number_unsigned:
            return NSNumber::numberWithUnsignedLongLong(value.get<unsigned long long>());
        case nlohmann::json::value_t::number_float: return NSNumber::numberWithDouble(value.get<double>());
        default: return nullptr;
        }
    }

private:
    Ref<NSObject> convertObject(const nlohmann::json& value, int depth) const
    {
        if (value.size() == 1 && value.contains("$date"))
            return convertDate(value["$date"]);
        auto dictionary = NSMutableDictionary::dictionary();
        for (const auto& [key, element] : value.items()) {
            Ref<NSObject> converted = convert(element, depth + 1);
            if (converted)
                dictionary->setObjectForKey(converted, sharedString(key));
        }
        return dictionary;
    }

    Ref<NSObject> convertArray(const nlohmann::json& value, int depth) const
    {
        auto array = NSMutableArray::array();
        for (const auto& element : value) {
            Ref<NSObject> converted = convert(element, depth + 1);
            if (converted)
                array->addObject(converted);
        }
        return array;
    }

    Ref<NSObject> convertDate(const nlohmann::json& value) const
    {
        if (!value.is_string())
            NSException::raiseFormat(NSGenericException, "%s: a \"$date\" must be ISO 8601 text", _path);
        Ref<NSDate> date = NSDate::dateWithISO8601String(value.get_ref<const std::string&>());
        if (!date)
            NSException::raiseFormat(NSGenericException, "%s: \"%s\" is not an ISO 8601 date", _path,
                                     value.get_ref<const std::string&>());
        return date;
    }

    const std::string& _path;
    mutable std::unordered_map<std::string, Ref<NSString>> _strings;
};

bool hasPropertyListExtension(const std::string& path)
{
    return path.size() >= 6 && path.compare(path.size() - 6, 6, ".plist") == 0;
}

} // namespace

Ref<NSObject> QLDataFileReader::objectsFromFile(const std::string& path)
{
    Ref<NSData> data = NSData::dataWithContentsOfFile(path);
    if (!data)
        NSException::raiseFormat(NSGenericException, "%s: cannot read the data file", path);
    return objectsFromData(*data, path);
}

Ref<NSObject> QLDataFileReader::objectsFromData(const NSData& data, const std::string& path)
{
    if (!hasPropertyListExtension(path))
        return objectsFromJSONText(std::string(data.view()), path);
    Ref<NSString> text = NSString::stringWithBytes(data.view(), NSUTF8StringEncoding);
    if (!text)
        text = NSString::stringWithBytes(data.view(), NSNEXTSTEPStringEncoding);
    if (!text)
        NSException::raiseFormat(NSGenericException, "%s: the property list is neither UTF-8 nor NEXTSTEP text", path);
    try {
        return text->propertyList();
    } catch (const NSException& exception) {
        NSException::raiseFormat(NSGenericException, "%s: %s", path, exception.reason());
    }
}

Ref<NSObject> QLDataFileReader::objectsFromJSONText(const std::string& text, const std::string& path)
{
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        NSException::raiseFormat(NSGenericException, "%s: not valid JSON: %s", path, error.what());
    }
    return JSONConverter(path).convert(document, 0);
}

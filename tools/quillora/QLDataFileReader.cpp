#include "tools/quillora/QLDataFileReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

// Deeper data is refused rather than walked: no report needs it and the stack must hold.
constexpr int maximumDepth = 256;

// Builds the values straight from the parser's events, with no document tree in between. An
// object's members are kept until it closes: as in a parsed document, a repeated key keeps its
// last value and the keys come out in byte order.
class JSONReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit JSONReader(const std::string& path)
        : _path(path)
    {
    }

    Ref<NSObject> root() const { return _root; }

    bool null() override { return deliver(nullptr); }
    bool boolean(bool value) override { return deliver(NSNumber::numberWithBool(value)); }
    bool number_integer(number_integer_t value) override { return deliver(sharedNumber(_integers, value)); }
    bool number_unsigned(number_unsigned_t value) override { return deliver(sharedNumber(_unsigneds, value)); }
    bool number_float(number_float_t value, const string_t&) override { return deliver(NSNumber::numberWithDouble(value)); }
    bool string(string_t& value) override { return deliver(sharedString(value)); }
    bool binary(binary_t&) override { return true; }

    bool start_object(std::size_t) override
    {
        checkDepth();
        _frames.emplace_back();
        return true;
    }

    bool key(string_t& value) override
    {
        _frames.back().key = std::move(value);
        return true;
    }

    bool end_object() override
    {
        std::vector<Member> members = std::move(_frames.back().members);
        _frames.pop_back();
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.key < b.key; });
        // Of equal keys the last one read, which the stable sort leaves last, wins.
        auto unique = std::unique(members.rbegin(), members.rend(),
                                  [](const Member& a, const Member& b) { return a.key == b.key; });
        members.erase(members.begin(), unique.base());
        if (members.size() == 1 && members.front().key == "$date")
            return deliver(date(members.front().value.get()));
        auto dictionary = NSMutableDictionary::dictionaryWithCapacity(members.size());
        for (Member& member : members) {
            if (member.value)
                dictionary->setObjectForKey(std::move(member.value), sharedString(member.key));
        }
        return deliver(dictionary);
    }

    bool start_array(std::size_t) override
    {
        checkDepth();
        _frames.emplace_back().array = NSMutableArray::array();
        return true;
    }

    bool end_array() override
    {
        Ref<NSMutableArray> array = std::move(_frames.back().array);
        _frames.pop_back();
        return deliver(array);
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        NSException::raiseFormat(NSGenericException, "%s: not valid JSON: %s", _path, error.what());
    }

private:
    struct Member {
        std::string key;
        Ref<NSObject> value; // nil for null, which leaves the key out
    };
    // An open array (array set) or object (its members so far and the key of the next one).
    struct Frame {
        Ref<NSMutableArray> array;
        std::vector<Member> members;
        std::string key;
    };

    // Rows repeat their keys and many of their values: short strings are made once and shared
    // (they are immutable), which saves most of the time and memory of a large data file.
    Ref<NSString> sharedString(const std::string& text)
    {
        constexpr std::size_t longestShared = 64;
        if (text.size() > longestShared)
            return NSString::stringWithUTF8String(text);
        Ref<NSString>& shared = _strings[text];
        if (!shared)
            shared = NSString::stringWithUTF8String(text);
        return shared;
    }

    // Integers repeat as often (quantities, codes) and are as immutable: made once each.
    template <class Integer>
    static Ref<NSNumber> sharedNumber(std::unordered_map<Integer, Ref<NSNumber>>& numbers, Integer value)
    {
        Ref<NSNumber>& shared = numbers[value];
        if (!shared) {
            if constexpr (std::is_signed_v<Integer>)
                shared = NSNumber::numberWithLongLong(value);
            else
                shared = NSNumber::numberWithUnsignedLongLong(value);
        }
        return shared;
    }

    // A value at this depth is refused beyond the limit.
    void checkDepth() const
    {
        if (_frames.size() > maximumDepth)
            NSException::raiseFormat(NSGenericException, "%s: the data is nested more than %d levels deep", _path,
                                     maximumDepth);
    }

    bool deliver(Ref<NSObject> value)
    {
        checkDepth();
        if (_frames.empty()) {
            _root = std::move(value);
            return true;
        }
        Frame& frame = _frames.back();
        if (frame.array) {
            if (value)
                frame.array->addObject(std::move(value));
            return true;
        }
        frame.members.push_back(Member{std::move(frame.key), std::move(value)});
        return true;
    }

    // Only JSON strings become strings.
    Ref<NSObject> date(const NSObject* value) const
    {
        auto* text = dynamic_cast<const NSString*>(value);
        if (!text)
            NSException::raiseFormat(NSGenericException, "%s: a \"$date\" must be ISO 8601 text", _path);
        std::string utf8 = text->UTF8String();
        Ref<NSDate> date = NSDate::dateWithISO8601String(utf8);
        if (!date)
            NSException::raiseFormat(NSGenericException, "%s: \"%s\" is not an ISO 8601 date", _path, utf8);
        return date;
    }

    const std::string& _path;
    std::vector<Frame> _frames;
    Ref<NSObject> _root;
    std::unordered_map<std::string, Ref<NSString>> _strings;
    std::unordered_map<number_integer_t, Ref<NSNumber>> _integers;
    std::unordered_map<number_unsigned_t, Ref<NSNumber>> _unsigneds;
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
    JSONReader reader(path);
    nlohmann::json::sax_parse(text, &reader);
    return reader.root();
}

/*
 * Keeps key and value pairs in a vector instead of a map, so the written order is the order of
 * first setting. Lookup and replacement are linear searches, which suits a handful of keys.
 */
#include "engine/pdf/writer/PDFInlineDictionary.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFunctions.h"

#include <functional>

PDFInlineDictionary::~PDFInlineDictionary() = default;

void PDFInlineDictionary::setObjectForKey(Ref<NSObject> value, std::string_view key)
{
    // The pair is bound by reference, so a replaced value keeps its key's place in the output.
    for (auto& [name, object] : _entries) {
        if (name == key) {
            object = std::move(value);
            return;
        }
    }
    _entries.emplace_back(std::string(key), std::move(value));
}

Ref<NSObject> PDFInlineDictionary::objectForKey(std::string_view key) const
{
    for (const auto& [name, object] : _entries) {
        if (name == key)
            return object;
    }
    return nullptr;
}

bool PDFInlineDictionary::isEqual(const NSObject* other) const
{
    const auto* dictionary = dynamic_cast<const PDFInlineDictionary*>(other);
    if (!dictionary || dictionary->_entries.size() != _entries.size())
        return false;
    // Pairs are compared by position: the same keys set in another order make an unequal
    // dictionary, as its written bytes would differ.
    for (std::size_t index = 0; index < _entries.size(); ++index) {
        const auto& [name, object] = _entries[index];
        const auto& [otherName, otherObject] = dictionary->_entries[index];
        if (name != otherName || !ql::isEqualObjects(object.get(), otherObject.get()))
            return false;
    }
    return true;
}

std::size_t PDFInlineDictionary::hash() const
{
    // Values are left out of the hash. Equal dictionaries still hash alike, since their names
    // match in order; those differing only in values collide and are told apart by isEqual.
    std::size_t result = _entries.size();
    for (const auto& [name, object] : _entries)
        result = result * 31 + std::hash<std::string>{}(name);
    return result;
}

void PDFInlineDictionary::writePDF(PDFFile& file, NSMutableData& stream) const
{
    ql::pdf::appendString(stream, "<<");
    for (std::size_t index = 0; index < _entries.size(); ++index) {
        const auto& [name, object] = _entries[index];
        if (index > 0)
            ql::pdf::appendChar(stream, ' ');
        ql::pdf::appendString(stream, PDFNameDescription(name) + " ");
        // The value is dereferenced here, so a dictionary to be written must hold no null values.
        ql::pdf::writePDF(*object, file, stream);
    }
    ql::pdf::appendString(stream, ">>");
}

// PDFInlineDictionary: a small PDF dictionary written on one line, <</Key value ...>>, with its
// keys in the order they were set (link actions, font descriptors).
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PDFFile;

class PDFInlineDictionary : public NSObject {
    QL_OBJECT(PDFInlineDictionary, NSObject)
protected:
    PDFInlineDictionary() = default;
    PDFInlineDictionary(const PDFInlineDictionary&) = default;

public:
    ~PDFInlineDictionary() override;

    // Replaces the value of a key already set, else adds the key last.
    void setObjectForKey(Ref<NSObject> value, std::string_view key);
    Ref<NSObject> objectForKey(std::string_view key) const;
    // Equal when the same keys in the same order hold equal values, so a file can share one
    // object among equal dictionaries.
    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    std::vector<std::pair<std::string, Ref<NSObject>>> _entries;
};

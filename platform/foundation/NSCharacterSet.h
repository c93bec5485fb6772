// NSCharacterSet: a set of UTF-16 units, for searching and trimming.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

#include <functional>
#include <string_view>

class QL_EXPORT NSCharacterSet : public NSObject {
    QL_OBJECT(NSCharacterSet, NSObject)
public:
    ~NSCharacterSet() override;

    static Ref<NSCharacterSet> characterSetWithCharactersInString(std::u16string_view characters);
    static Ref<NSCharacterSet> characterSetWithCharactersInString(std::string_view utf8);
    // Blank and tab.
    static Ref<NSCharacterSet> whitespaceCharacterSet();
    // Blank, tab, newline, carriage return, form feed, vertical tab, and the Unicode line breaks.
    static Ref<NSCharacterSet> whitespaceAndNewlineCharacterSet();
    static Ref<NSCharacterSet> decimalDigitCharacterSet();
    static Ref<NSCharacterSet> letterCharacterSet();
    static Ref<NSCharacterSet> alphanumericCharacterSet();

    bool characterIsMember(char16_t character) const { return _membership(character); }

    Ref<NSCharacterSet> invertedSet() const;

protected:
    explicit NSCharacterSet(std::function<bool(char16_t)> membership);
    NSCharacterSet(const NSCharacterSet& other) = default;

private:
    std::function<bool(char16_t)> _membership;
};

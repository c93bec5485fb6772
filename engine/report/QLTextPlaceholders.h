// QLTextPlaceholders: the "@key@" pairs of a template text's string, found once so that every
// filled copy of the text substitutes them without scanning the string again.
#pragma once

#include "engine/foundation/NSObject+QLKeyChain.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLTextPlaceholders {
public:
    // The strings a pair that is its text's whole string was lately filled with, by the value
    // each shows: the cells of a column repeat few values, and their copies share one string.
    // Only values that always show as the same text are kept (see QLText+Reports.cpp); each is
    // held, so that no other value takes its address.
    class WholeFills {
    public:
        WholeFills();
        ~WholeFills();
        WholeFills(const WholeFills&) = delete;
        WholeFills& operator=(const WholeFills&) = delete;

        // The string filled for the value; null when none is kept.
        const Ref<NSAttributedString>* find(const NSObject& value) const;
        void remember(Ref<NSObject> value, Ref<NSAttributedString> filled);

    private:
        struct Fill {
            Ref<NSObject> value;
            Ref<NSAttributedString> filled;
        };
        static constexpr int fillBits = 11;

        std::size_t indexFor(const NSObject& value) const;

        // Direct-mapped: a new value takes the place of the one that hashed alike.
        std::unique_ptr<std::array<Fill, std::size_t(1) << fillBits>> _fills;
    };


    enum class Kind {
        // "@@", which shows one "@".
        At,
        // "@Page@" and "@PageMax@", left for the document to resolve when it is written out.
        Page,
        PageMax,
        // Any other key, looked up in the run's data.
        Key,
    };
    struct Placeholder {
        // The opening and the closing "@".
        NSUInteger start = 0;
        NSUInteger end = 0;
        Kind kind = Kind::Key;
        // Set for a Key.
        Ref<NSString> key;
        // The "Formatter" attribute of the key's first character, when it is a formatter.
        Ref<NSObject> formatter;
        // Where the rows hold the key: learnt as copies are filled, whatever the pairs are shared by.
        mutable ql::KeyChainPlace place;
        // Made on first use, shared by copies of the pair.
        mutable std::shared_ptr<WholeFills> wholeFills;
    };

    // The pairs as filling meets them when every key has a value: from the first "@", each
    // pair closes at the next "@", and the next pair opens at the first "@" after it.
    explicit QLTextPlaceholders(const NSAttributedString& string);

    const std::vector<Placeholder>& placeholders() const { return _placeholders; }
    // Whether the pairs still hold for the string they were found in: an immutable string
    // never changes; a mutable one must still have the same characters and attribute runs
    // (the same dictionaries).
    bool isCurrentFor(const NSAttributedString& string) const;
    // What a pair between the two "@" holds.
    static Kind kindOfKey(std::u16string_view key);
    // The attribute filling formats a key's value with: a formatter at the index, or null.
    static Ref<NSObject> formatterAtIndex(const NSAttributedString& string, NSUInteger index);

private:
    std::vector<Placeholder> _placeholders;
    // What a mutable string held when the pairs were found; empty for an immutable string.
    bool _mutable = false;
    // The string's edit stamp then: while it is unchanged, nothing needs comparing.
    const NSAttributedString* _string = nullptr;
    std::uint64_t _editStamp = 0;
    std::u16string _characters;
    std::vector<NSAttributedString::Run> _runs;
};

// NSAttributedString: text with attribute dictionaries over runs of characters (a font under
// "NSFont", a colour, a paragraph style); NSMutableAttributedString adds editing.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/FixedSizePool.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QL_EXPORT NSAttributedString : public NSObject {
    QL_OBJECT(NSAttributedString, NSObject)
public:
    struct Run {
        NSUInteger length = 0;
        Ref<NSDictionary> attributes;
    };
    // The runs of a string: most strings (every filled cell) have one, kept in place without an
    // allocation of its own; a second run moves them into a vector, made only then.
    class QL_EXPORT Runs {
    public:
        Runs() = default;
        Runs(const Runs& other);
        Runs& operator=(const Runs& other);
        Runs(Runs&& other) noexcept = default;
        Runs& operator=(Runs&& other) noexcept = default;
        ~Runs();

        std::size_t size() const { return _inline ? 1 : _many ? _many->size() : 0; }
        bool empty() const { return size() == 0; }
        Run* begin() { return _inline ? &_single : _many ? _many->data() : nullptr; }
        Run* end() { return begin() + size(); }
        const Run* begin() const { return _inline ? &_single : _many ? _many->data() : nullptr; }
        const Run* end() const { return begin() + size(); }
        Run& operator[](std::size_t index) { return begin()[index]; }
        const Run& operator[](std::size_t index) const { return begin()[index]; }
        const Run& front() const { return *begin(); }
        const Run& back() const { return end()[-1]; }

        // Makes the run the only one.
        void setSingle(Run run);
        void push_back(Run run);
        Run* insert(const Run* position, Run run);
        template <class Iterator>
        void insert(const Run* position, Iterator first, Iterator last)
        {
            std::size_t index = static_cast<std::size_t>(position - begin());
            spill();
            _many->insert(_many->begin() + static_cast<std::ptrdiff_t>(index), first, last);
        }
        void erase(const Run* first, const Run* last);

    private:
        // Moves a run held in place into the vector, which it makes when there is none.
        void spill();

        Run _single;
        std::unique_ptr<std::vector<Run>> _many;
        // Whether the one run is _single (and _many holds none).
        bool _inline = false;
    };

    ~NSAttributedString() override;
    // A filled report holds a string per cell: strings of this class's size come from a pool.
    static void* operator new(std::size_t size) { return pool().allocate(size); }
    static void operator delete(void* pointer, std::size_t size) noexcept { pool().deallocate(pointer, size); }

    // The characters taken over, in one run of the attributes.
    static Ref<NSAttributedString> attributedStringWithCharacters(std::u16string characters,
                                                                  Ref<NSDictionary> attributes = nullptr);
    static Ref<NSAttributedString> attributedStringWithString(const NSString& string,
                                                              Ref<NSDictionary> attributes = nullptr);

    Ref<NSString> string() const;
    NSUInteger length() const { return characters().size(); }
    std::u16string_view characters() const
    {
        return _shared ? std::u16string_view(_shared->_characters) : std::u16string_view(_characters);
    }
    // The runs as stored; empty text has none.
    const Runs& runs() const { return _runs; }

    // The attributes of the run holding the index (never nil), and that run's range.
    // Raises NSRangeException for an index at or beyond the end.
    Ref<NSDictionary> attributesAtIndex(NSUInteger index, NSRange* effectiveRange = nullptr) const;
    // The same, with neighbouring runs of equal attributes joined, within the limit.
    Ref<NSDictionary> attributesAtIndexLongestEffectiveRange(NSUInteger index, NSRange* range, NSRange limit) const;
    Ref<NSObject> attributeAtIndex(const NSString& name, NSUInteger index, NSRange* effectiveRange = nullptr) const;
    Ref<NSAttributedString> attributedSubstringFromRange(NSRange range) const;
    bool isEqualToAttributedString(const NSAttributedString& other) const;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;
    Ref<NSObject> mutableCopy() const override;

private:
    static FixedSizePool& pool();

protected:
    NSAttributedString();
    explicit NSAttributedString(const NSString& string);
    NSAttributedString(const NSString& string, Ref<NSDictionary> attributes);
    NSAttributedString(std::u16string characters, Ref<NSDictionary> attributes);
    // Holds the string itself (which must never change) in one run of the attributes (not nil).
    NSAttributedString(Ref<NSString> shared, Ref<NSDictionary> attributes);
    NSAttributedString(const NSAttributedString& other) = default;

    void checkRange(NSRange range, const char* method) const;
    // The run holding the index and the index of its first character.
    std::pair<std::size_t, NSUInteger> runAtIndex(NSUInteger index) const;
    // Splits runs so that a run starts at the index; answers that run's position.
    std::size_t splitRunAt(NSUInteger index);
    // Joins equal neighbours among runs first..last (an edit's runs) and the runs beside them.
    void coalesceRuns(std::size_t first, std::size_t last);
    // The runs with equal neighbours joined.
    std::vector<Run> joinedRuns() const;

    std::u16string _characters;
    // An immutable string made from a plain NSString holds that string instead of a copy of its
    // characters (_characters is then empty): every filled cell saves an allocation and a copy.
    Ref<NSString> _shared;
    Runs _runs;
};

class QL_EXPORT NSMutableAttributedString : public NSAttributedString {
    QL_OBJECT(NSMutableAttributedString, NSAttributedString)
public:
    ~NSMutableAttributedString() override;

    // The new characters take the attributes of the first replaced character (or of the
    // character before, when nothing is replaced).
    void replaceCharactersInRange(NSRange range, const NSString& string);
    void replaceCharactersInRange(NSRange range, const NSAttributedString& string);
    void deleteCharactersInRange(NSRange range);
    void insertAttributedString(const NSAttributedString& string, NSUInteger index);
    void appendAttributedString(const NSAttributedString& string);
    void setAttributes(Ref<NSDictionary> attributes, NSRange range);
    void addAttribute(const NSString& name, Ref<NSObject> value, NSRange range);
    void addAttributes(const NSDictionary& attributes, NSRange range);
    void removeAttribute(const NSString& name, NSRange range);
    void setAttributedString(const NSAttributedString& string);
    void beginEditing() {}
    void endEditing() {}
    // A number no other state of any string shares: every edit takes a new one, so a reader that
    // kept it knows the text still holds what it read.
    std::uint64_t editStamp() const { return _editStamp; }

protected:
    NSMutableAttributedString() = default;
    explicit NSMutableAttributedString(const NSString& string);
    NSMutableAttributedString(const NSString& string, Ref<NSDictionary> attributes);
    explicit NSMutableAttributedString(const NSAttributedString& other);
    // The copy takes a stamp of its own.
    NSMutableAttributedString(const NSMutableAttributedString& other);

private:
    static std::uint64_t nextEditStamp();

    std::uint64_t _editStamp = nextEditStamp();
    // Applies the change to the attributes of every run in the range.
    void editAttributes(NSRange range, const std::function<Ref<NSDictionary>(const NSDictionary&)>& change);
};

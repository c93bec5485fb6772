/*
 * Stores text together with attribute dictionaries that apply to stretches of it, called runs. A
 * run records its length but not its position, so lookups add up lengths from the front, and the
 * lengths must sum to the length of the text. The text lies either in the object's own characters
 * or in an NSString it shares. An edit splits runs at both ends of its range, changes what lies
 * between, takes a new edit stamp and joins neighbouring runs whose dictionaries are equal.
 */
#include "platform/foundation/NSAttributedString.h"

#include "platform/foundation/NSException.h"

#include <algorithm>
#include <atomic>

namespace {

// The pool hands out blocks sized for this class, so a member with stricter alignment than the
// pool offers must stop the build.
static_assert(alignof(NSAttributedString) <= FixedSizePool::blockAlignment);

// Runs must hold a dictionary, since the code below calls isEqual on it and dereferences it
// without a test. Nil from a caller becomes an empty dictionary here.
Ref<NSDictionary> orEmpty(Ref<NSDictionary> attributes)
{
    return attributes ? attributes : NSDictionary::dictionary();
}

} // namespace

// The vector sits behind a unique_ptr and has to be cloned, or the class could not be copied. The
// dictionaries stay shared between the copies.
NSAttributedString::Runs::Runs(const Runs& other)
    : _single(other._single)
    , _many(other._many ? std::make_unique<std::vector<Run>>(*other._many) : nullptr)
    , _inline(other._inline)
{
}

NSAttributedString::Runs& NSAttributedString::Runs::operator=(const Runs& other)
{
    // The copy is built in full before it is moved in, so an allocation that throws leaves the old
    // runs intact.
    if (this != &other)
        *this = Runs(other);
    return *this;
}

NSAttributedString::Runs::~Runs() = default;

// Replaces whatever was stored, in either form, with this one run.
void NSAttributedString::Runs::setSingle(Run run)
{
    _many.reset();
    _single = std::move(run);
    _inline = true;
}

void NSAttributedString::Runs::push_back(Run run)
{
    // The first run is kept inside the object and needs no heap memory. A second one makes spill
    // move the first to slot 0 of the vector before it is added at slot 1.
    if (!_inline && (!_many || _many->empty())) {
        setSingle(std::move(run));
        return;
    }
    spill();
    _many->push_back(std::move(run));
}

NSAttributedString::Run* NSAttributedString::Runs::insert(const Run* position, Run run)
{
    // The position is turned into an index before spill, which can move the inline run into the
    // vector and so make the pointer useless.
    std::size_t index = static_cast<std::size_t>(position - begin());
    spill();
    return &*_many->insert(_many->begin() + static_cast<std::ptrdiff_t>(index), std::move(run));
}

void NSAttributedString::Runs::erase(const Run* first, const Run* last)
{
    std::size_t from = static_cast<std::size_t>(first - begin());
    std::size_t to = static_cast<std::size_t>(last - begin());
    spill();
    _many->erase(_many->begin() + static_cast<std::ptrdiff_t>(from), _many->begin() + static_cast<std::ptrdiff_t>(to));
}

// Afterwards the vector exists and the inline slot is unused, even if there were no runs at all.
// insert, erase and push_back rely on this when they dereference the vector.
void NSAttributedString::Runs::spill()
{
    if (!_many)
        _many = std::make_unique<std::vector<Run>>();
    if (!_inline)
        return;
    _many->push_back(std::move(_single));
    _single = Run();
    _inline = false;
}

NSAttributedString::NSAttributedString() = default;

NSAttributedString::NSAttributedString(const NSString& string)
    : NSAttributedString(string, nullptr)
{
}

NSAttributedString::NSAttributedString(const NSString& string, Ref<NSDictionary> attributes)
    : _characters(string.characters())
{
    // Empty text gets no run, so its attributes are dropped and a zero-length run is not stored.
    if (!_characters.empty())
        _runs.setSingle({_characters.size(), orEmpty(std::move(attributes))});
}

NSAttributedString::NSAttributedString(std::u16string characters, Ref<NSDictionary> attributes)
    : _characters(std::move(characters))
{
    // The length is read from the member, as the parameter has been moved from.
    if (!_characters.empty())
        _runs.setSingle({_characters.size(), orEmpty(std::move(attributes))});
}

NSAttributedString::~NSAttributedString() = default;

FixedSizePool& NSAttributedString::pool()
{
    // Never destroyed: strings may outlive the end of main.
    static FixedSizePool& pool = *new FixedSizePool(sizeof(NSAttributedString));
    return pool;
}

Ref<NSAttributedString> NSAttributedString::attributedStringWithCharacters(std::u16string characters,
                                                                           Ref<NSDictionary> attributes)
{
    return make<NSAttributedString>(std::move(characters), std::move(attributes));
}

Ref<NSAttributedString> NSAttributedString::attributedStringWithString(const NSString& string,
                                                                       Ref<NSDictionary> attributes)
{
    // Only an NSString itself is known never to change; a subclass's characters are copied. So
    // are characters that fit in place, which keeps the string's object from living on with it.
    static const std::size_t inPlace = std::u16string().capacity();
    // The capacity of an empty std::u16string is the number of characters it can hold without the
    // heap. The class must match exactly, so a mutable subclass takes the copying path.
    if (string.length() <= inPlace || string.classObject() != NSString::staticClass())
        return make<NSAttributedString>(string, std::move(attributes));
    return make<NSAttributedString>(Ref<NSString>(const_cast<NSString*>(&string)), orEmpty(std::move(attributes)));
}

// Expects non-empty text and a dictionary that is not nil. The caller sees to both: it sends short
// strings elsewhere and applies orEmpty.
NSAttributedString::NSAttributedString(Ref<NSString> shared, Ref<NSDictionary> attributes)
    : _shared(std::move(shared))
{
    _runs.setSingle(Run {_shared->length(), std::move(attributes)});
}

Ref<NSString> NSAttributedString::string() const
{
    if (_shared)
        return _shared;
    return NSString::stringWithCharacters(_characters);
}

void NSAttributedString::checkRange(NSRange range, const char* method) const
{
    // Subtracting avoids a sum that could wrap. Once this passes, NSMaxRange(range) cannot exceed
    // the length, which the callers rely on.
    if (range.location > length() || range.length > length() - range.location)
        NSException::raiseFormat(NSRangeException, "*** -[NSAttributedString %s]: range {%u, %u} out of bounds; length %u",
                                 method, range.location, range.length, length());
}

// Returns the run's number and the position where it starts. With run lengths 3 and 4, index 5 is
// not below 3, then is below 7, giving {1, 3}. Index 7 is past the last character and raises, as
// does any index into empty text.
std::pair<std::size_t, NSUInteger> NSAttributedString::runAtIndex(NSUInteger index) const
{
    NSUInteger start = 0;
    for (std::size_t run = 0; run < _runs.size(); ++run) {
        if (index < start + _runs[run].length)
            return {run, start};
        start += _runs[run].length;
    }
    NSException::raiseFormat(NSRangeException, "*** -[NSAttributedString attributesAtIndex:]: index %u beyond length %u",
                             index, length());
}

// The effective range is that of the stored run; it does not look for equal neighbours.
Ref<NSDictionary> NSAttributedString::attributesAtIndex(NSUInteger index, NSRange* effectiveRange) const
{
    auto [run, start] = runAtIndex(index);
    if (effectiveRange)
        *effectiveRange = NSMakeRange(start, _runs[run].length);
    return _runs[run].attributes;
}

Ref<NSDictionary> NSAttributedString::attributesAtIndexLongestEffectiveRange(NSUInteger index, NSRange* range,
                                                                             NSRange limit) const
{
    auto [run, start] = runAtIndex(index);
    const Ref<NSDictionary>& attributes = _runs[run].attributes;
    NSUInteger first = start;
    NSUInteger end = start + _runs[run].length;
    // Walks back over runs with equal dictionaries and stops once the start has reached the limit,
    // so a long text is not scanned without need.
    for (std::size_t before = run; before > 0 && first > limit.location; --before) {
        if (!_runs[before - 1].attributes->isEqual(attributes.get()))
            break;
        first -= _runs[before - 1].length;
    }
    for (std::size_t after = run + 1; after < _runs.size() && end < NSMaxRange(limit); ++after) {
        if (!_runs[after].attributes->isEqual(attributes.get()))
            break;
        end += _runs[after].length;
    }
    if (range) {
        // The runs found may stick out of the limit and are cut to it. A stretch from 4 to 10 with
        // the limit {6, 10} gives {6, 4}; if the two do not overlap, the length is 0.
        NSUInteger clippedStart = std::max(first, limit.location);
        NSUInteger clippedEnd = std::min(end, NSMaxRange(limit));
        *range = NSMakeRange(clippedStart, clippedEnd > clippedStart ? clippedEnd - clippedStart : 0);
    }
    return attributes;
}

// The range reported is where the whole dictionary applies, so the named attribute may have the
// same value beyond it.
Ref<NSObject> NSAttributedString::attributeAtIndex(const NSString& name, NSUInteger index,
                                                   NSRange* effectiveRange) const
{
    return attributesAtIndex(index, effectiveRange)->objectForKey(&name);
}

Ref<NSAttributedString> NSAttributedString::attributedSubstringFromRange(NSRange range) const
{
    checkRange(range, "attributedSubstringFromRange:");
    auto substring = make<NSAttributedString>();
    substring->_characters = characters().substr(range.location, range.length);
    NSUInteger start = 0;
    for (const Run& run : _runs) {
        NSUInteger runEnd = start + run.length;
        // Cuts the run to the requested range. For run lengths 3 and 4 and the range {2, 3}, the
        // first run gives 3 - 2 = 1 and the second 5 - 3 = 2, which add up to the 3 characters
        // taken.
        NSUInteger overlapStart = std::max(start, range.location);
        NSUInteger overlapEnd = std::min(runEnd, NSMaxRange(range));
        if (overlapEnd > overlapStart)
            substring->_runs.push_back({overlapEnd - overlapStart, run.attributes});
        start = runEnd;
    }
    return substring;
}

bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& other) const
{
    if (&other == this)
        return true;
    if (characters() != other.characters())
        return false;
    // Both sides are compared in joined form, because how a text is divided does not matter: runs
    // of 3 and 4 with equal dictionaries match a single run of 7.
    std::vector<Run> mine = joinedRuns();
    std::vector<Run> theirs = other.joinedRuns();
    if (mine.size() != theirs.size())
        return false;
    for (std::size_t run = 0; run < mine.size(); ++run) {
        if (mine[run].length != theirs[run].length || !mine[run].attributes->isEqual(theirs[run].attributes.get()))
            return false;
    }
    return true;
}

bool NSAttributedString::isEqual(const NSObject* other) const
{
    auto* string = dynamic_cast<const NSAttributedString*>(other);
    return string && isEqualToAttributedString(*string);
}

std::size_t NSAttributedString::hash() const
{
    // Equal strings have equal text, so hashing the text alone agrees with isEqual. Strings that
    // differ just in attributes share a hash.
    return std::hash<std::u16string_view>()(characters());
}

Ref<NSString> NSAttributedString::description() const
{
    auto text = NSMutableString::string();
    NSUInteger start = 0;
    for (const Run& run : _runs) {
        text->appendCharacters(characters().substr(start, run.length));
        text->appendFormat("%@", run.attributes);
        start += run.length;
    }
    return text;
}

Ref<NSObject> NSAttributedString::copyWithZone() const
{
    // An immutable string is its own copy; a mutable one's copy is immutable.
    if (classObject() == staticClass())
        return Ref<NSObject>(const_cast<NSAttributedString*>(this));
    // The copy is built as the base class whatever the subclass. Shared text is passed on by
    // reference, while the runs are copied so that later edits here do not reach them.
    auto copy = make<NSAttributedString>();
    copy->_characters = _characters;
    copy->_shared = _shared;
    copy->_runs = _runs;
    return copy;
}

Ref<NSObject> NSAttributedString::mutableCopy() const
{
    return make<NSMutableAttributedString>(*this);
}

// Makes a run start at the index and returns its number. With lengths 3 and 4, index 5 gives 3, 2,
// 2 and returns 2. An index already on a boundary splits nothing, and the end of the text returns
// the number of runs.
std::size_t NSAttributedString::splitRunAt(NSUInteger index)
{
    NSUInteger start = 0;
    for (std::size_t run = 0; run < _runs.size(); ++run) {
        if (index == start)
            return run;
        NSUInteger end = start + _runs[run].length;
        if (index < end) {
            // The tail is built as a separate value before the insert, which may move the runs in
            // memory. Both halves refer to the same dictionary.
            Run tail {end - index, _runs[run].attributes};
            _runs[run].length = index - start;
            _runs.insert(_runs.begin() + static_cast<std::ptrdiff_t>(run) + 1, tail);
            return run + 1;
        }
        start = end;
    }
    return _runs.size();
}

void NSAttributedString::coalesceRuns(std::size_t first, std::size_t last)
{
    // Only the runs an edit touched, and their neighbours, can have become mergeable: keeping the
    // work local keeps long texts built run by run linear.
    std::size_t begin = first > 0 ? first - 1 : 0;
    // last is exclusive, so one more takes in the right-hand neighbour. For first 2 and last 3
    // among six runs, runs 1 to 3 are examined.
    std::size_t end = std::min(last + 1, _runs.size());
    std::vector<Run> joined;
    for (std::size_t run = begin; run < end; ++run) {
        // Dropping empty runs here also lets the runs on either side of them meet and join.
        if (_runs[run].length == 0)
            continue;
        if (!joined.empty() && joined.back().attributes->isEqual(_runs[run].attributes.get())) {
            joined.back().length += _runs[run].length;
            continue;
        }
        joined.push_back(std::move(_runs[run]));
    }
    _runs.erase(_runs.begin() + static_cast<std::ptrdiff_t>(begin), _runs.begin() + static_cast<std::ptrdiff_t>(end));
    _runs.insert(_runs.begin() + static_cast<std::ptrdiff_t>(begin), joined.begin(), joined.end());
}

// Joins over the whole text into a new list and leaves the stored runs alone, so it can serve a
// const comparison.
std::vector<NSAttributedString::Run> NSAttributedString::joinedRuns() const
{
    std::vector<Run> joined;
    for (const Run& run : _runs) {
        if (!joined.empty() && joined.back().attributes->isEqual(run.attributes.get())) {
            joined.back().length += run.length;
            continue;
        }
        joined.push_back(run);
    }
    return joined;
}

NSMutableAttributedString::NSMutableAttributedString(const NSString& string)
    : NSAttributedString(string)
{
}

NSMutableAttributedString::NSMutableAttributedString(const NSString& string, Ref<NSDictionary> attributes)
    : NSAttributedString(string, std::move(attributes))
{
}

NSMutableAttributedString::NSMutableAttributedString(const NSAttributedString& other)
{
    // The text goes into this object's own characters even if the other string shares an NSString,
    // because the edits below write to them.
    _characters = other.characters();
    _runs = other.runs();
}

NSMutableAttributedString::NSMutableAttributedString(const NSMutableAttributedString& other)
    : NSAttributedString(other)
{
}

NSMutableAttributedString::~NSMutableAttributedString() = default;

// One counter serves all strings, so two edits do not get the same stamp, even in different
// objects. The first stamp is 1. Relaxed order is enough, since the atomic addition alone makes
// the values distinct.
std::uint64_t NSMutableAttributedString::nextEditStamp()
{
    static std::atomic<std::uint64_t> stamps {0};
    return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const NSString& string)
{
    checkRange(range, "replaceCharactersInRange:withString:");
    // Plain text takes the attributes of the first replaced character, or at the end of the text
    // those of the character before it. Appending to "abc" uses index 2. In an empty string they
    // stay nil and become an empty dictionary.
    Ref<NSDictionary> attributes;
    if (range.location < length())
        attributes = attributesAtIndex(range.location);
    else if (range.location > 0)
        attributes = attributesAtIndex(range.location - 1);
    auto replacement = make<NSAttributedString>(string, attributes);
    replaceCharactersInRange(range, *replacement);
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const NSAttributedString& string)
{
    checkRange(range, "replaceCharactersInRange:withAttributedString:");
    // The start must be split before the end: the second split happens at or after the first, so
    // the number in first stays right.
    std::size_t first = splitRunAt(range.location);
    std::size_t last = splitRunAt(NSMaxRange(range));
    // A copy is needed because the argument may be this very string, whose runs are erased next.
    Runs inserted = string.runs();
    _editStamp = nextEditStamp();
    _runs.erase(_runs.begin() + static_cast<std::ptrdiff_t>(first), _runs.begin() + static_cast<std::ptrdiff_t>(last));
    _runs.insert(_runs.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(), inserted.end());
    _characters.replace(range.location, range.length, string.characters());
    // For a deletion nothing is inserted, and the two runs around the gap are examined. Deleting
    // {3, 4} from runs of 3, 4 and 2, where the outer two have equal dictionaries, leaves one run
    // of 5.
    coalesceRuns(first, first + inserted.size());
}

void NSMutableAttributedString::deleteCharactersInRange(NSRange range)
{
    replaceCharactersInRange(range, *make<NSAttributedString>());
}

// A zero-length range replaces nothing, and an index past the end raises in the range check.
void NSMutableAttributedString::insertAttributedString(const NSAttributedString& string, NSUInteger index)
{
    replaceCharactersInRange(NSMakeRange(index, 0), string);
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& string)
{
    replaceCharactersInRange(NSMakeRange(length(), 0), string);
}

// The shared path of the attribute setters: change gets the old dictionary of a run and returns
// the new one, and nil counts as empty. It is called once per run in the range, not once per
// character.
void NSMutableAttributedString::editAttributes(NSRange range,
                                               const std::function<Ref<NSDictionary>(const NSDictionary&)>& change)
{
    checkRange(range, "setAttributes:range:");
    // Leaves before any split or new stamp, though an empty range outside the text has already
    // raised.
    if (range.length == 0)
        return;
    std::size_t first = splitRunAt(range.location);
    std::size_t last = splitRunAt(NSMaxRange(range));
    _editStamp = nextEditStamp();
    for (std::size_t run = first; run < last; ++run)
        _runs[run].attributes = orEmpty(change(*_runs[run].attributes));
    coalesceRuns(first, last);
}

void NSMutableAttributedString::setAttributes(Ref<NSDictionary> attributes, NSRange range)
{
    // The old dictionary is ignored and the runs in the range receive the same one, so they can
    // join into a single run afterwards.
    editAttributes(range, [&](const NSDictionary&) { return attributes; });
}

void NSMutableAttributedString::addAttribute(const NSString& name, Ref<NSObject> value, NSRange range)
{
    editAttributes(range, [&](const NSDictionary& old) -> Ref<NSDictionary> {
        // Works on a copy, since other runs and other strings may refer to the old dictionary.
        auto changed = NSMutableDictionary::dictionaryWithDictionary(old);
        changed->setObjectForKey(value, Ref<NSObject>(const_cast<NSString*>(&name)));
        return changed;
    });
}

void NSMutableAttributedString::addAttributes(const NSDictionary& attributes, NSRange range)
{
    editAttributes(range, [&](const NSDictionary& old) -> Ref<NSDictionary> {
        auto changed = NSMutableDictionary::dictionaryWithDictionary(old);
        changed->addEntriesFromDictionary(attributes);
        return changed;
    });
}

void NSMutableAttributedString::removeAttribute(const NSString& name, NSRange range)
{
    editAttributes(range, [&](const NSDictionary& old) -> Ref<NSDictionary> {
        auto changed = NSMutableDictionary::dictionaryWithDictionary(old);
        // Runs that differed just in this attribute now have equal dictionaries and are joined
        // when editAttributes finishes.
        changed->removeObjectForKey(&name);
        return changed;
    });
}

void NSMutableAttributedString::setAttributedString(const NSAttributedString& string)
{
    _characters = string.characters();
    // A shared string must not remain, because string() prefers it to the characters just
    // assigned.
    _shared = nullptr;
    _runs = string.runs();
    _editStamp = nextEditStamp();
}

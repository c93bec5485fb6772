// QLText(Reports): substitution of "@key@" placeholders from the run's data, and wrapping texts
// that continue over several report pages.
#include "engine/model/QLText.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLOverflowText.h"
#include "engine/report/QLRTFText.h"
#include "engine/report/QLReportPrivate.h"
#include "engine/report/QLTextPlaceholders.h"
#include "engine/report/QuilloraRun.h"
#include "engine/text/QLTextLayout.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSFormatter.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

// A wrapping text makes at most this many pieces; the rest of a longer text is not shown.
constexpr NSUInteger maximumTextPieces = 1000;
// Laying out the desired height never goes beyond this size.
constexpr float maximumLayoutSize = 10000;

// What a placeholder is replaced by: nothing (the pair stays), text taking the placeholder's
// attributes (a string, or characters made for the cell, such as a number's digits), or text
// with attributes of its own.
using Replacement = std::variant<std::monostate, Ref<NSString>, std::u16string, Ref<NSAttributedString>>;

NSUInteger replacementLength(const Replacement& replacement)
{
    if (auto* string = std::get_if<Ref<NSString>>(&replacement))
        return (*string)->length();
    if (auto* characters = std::get_if<std::u16string>(&replacement))
        return characters->size();
    if (auto* attributed = std::get_if<Ref<NSAttributedString>>(&replacement))
        return (*attributed)->length();
    return 0;
}

bool isEmptyReplacement(const Replacement& replacement)
{
    return !std::holds_alternative<std::monostate>(replacement) && replacementLength(replacement) == 0;
}

Replacement stringOrNothing(Ref<NSString> string)
{
    if (!string)
        return std::monostate();
    return string;
}

// Data values are text in the NEXTSTEP encoding, or RTF.
Replacement replacementForData(const NSData& data)
{
    Ref<NSString> text = NSString::stringWithBytes(data.view(), NSNEXTSTEPStringEncoding);
    if (text && text->hasPrefix("{\\rtf")) {
        if (Ref<NSAttributedString> rich = ql::attributedStringWithRTFData(data))
            return rich;
    }
    return stringOrNothing(text);
}

// The object as an instance of the class (or a subclass), or null: a walk up the class records,
// which every placeholder of every row would otherwise pay as a dynamic_cast.
template <class T>
const T* objectOfClass(const NSObject* value)
{
    return value && value->isKindOfClass(T::staticClass()) ? static_cast<const T*>(value) : nullptr;
}

Replacement replacementForNumberOrDate(QuilloraRun& run, const NSObject* value, const NSNumber* number,
                                          const NSDate* date, const NSFormatter* formatter)
{
    if (formatter)
        return stringOrNothing(formatter->stringForObjectValue(value));
    if (number)
        return number->stringValueCharacters();
    return run.defaultDateString(*date);
}

Replacement replacementForValue(QuilloraRun& run, const NSObject* value, const NSFormatter* formatter)
{
    // Data values are mostly of these classes themselves: one look at the record answers them.
    const Class* record = value ? value->classObject() : nullptr;
    if (record == NSString::staticClass())
        return Ref<NSString>(const_cast<NSString*>(static_cast<const NSString*>(value)));
    if (record == NSNumber::staticClass())
        return replacementForNumberOrDate(run, value, static_cast<const NSNumber*>(value), nullptr, formatter);
    if (record == NSDate::staticClass())
        return replacementForNumberOrDate(run, value, nullptr, static_cast<const NSDate*>(value), formatter);
    if (const NSString* string = NSString::stringOrNull(value))
        return Ref<NSString>(const_cast<NSString*>(string));
    if (auto* attributed = objectOfClass<NSAttributedString>(value))
        return Ref<NSAttributedString>(const_cast<NSAttributedString*>(attributed));
    auto* number = objectOfClass<NSNumber>(value);
    auto* date = number ? nullptr : objectOfClass<NSDate>(value);
    if (number || date)
        return replacementForNumberOrDate(run, value, number, date, formatter);
    if (auto* data = objectOfClass<NSData>(value))
        return replacementForData(*data);
    if (!value && formatter) {
        if (Ref<NSString> nilString = formatter->stringForObjectValue(nullptr))
            return nilString;
    }
    return stringOrNothing(run.stringForNilObject());
}

// A piece whose layout ends where it starts shows nothing, and no piece of the same box after it
// would either: its box holds no line, or a character that fits no line comes next.
bool pieceShowsNothing(const QLText& piece)
{
    return piece.endingLayoutIndex() == piece.startingLayoutIndex();
}

// The pairs filling meets in a text's string: the pairs found in the template's string while
// they hold, and from a pair left without text on, the pairs scanned in the string as it stands
// (the closing "@" of that pair opens the next one).
class PairWalk {
public:
    explicit PairWalk(std::shared_ptr<const QLTextPlaceholders> known)
        : _known(std::move(known))
    {
    }

    // Moves to the next pair of the current string; false when there is none.
    bool next(const NSAttributedString& current)
    {
        if (_scanning)
            return scan(current);
        const std::vector<QLTextPlaceholders::Placeholder>& pairs = _known->placeholders();
        if (_next == pairs.size())
            return false;
        const QLTextPlaceholders::Placeholder& pair = pairs[_next++];
        _start = pair.start + _shift;
        _end = pair.end + _shift;
        _kind = pair.kind;
        _key = pair.key.get();
        _formatter = pair.formatter.get();
        _place = &pair.place;
        _wholeFills = &pair.wholeFills;
        return true;
    }
    // The pair stays as it stands.
    void leave()
    {
        _scanning = true;
        _start = _end;
    }
    // The pair stays for the document to resolve.
    void keep(std::u16string_view characters)
    {
        if (_scanning)
            _start = characters.find(u'@', _end + 1);
    }
    // The pair was replaced by text of the length; substituted text is never scanned again.
    void replaced(std::u16string_view characters, NSUInteger length)
    {
        _shift += static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(_end - _start + 1);
        if (_scanning)
            _start = characters.find(u'@', _start + length);
    }

    NSUInteger start() const { return _start; }
    NSUInteger end() const { return _end; }
    QLTextPlaceholders::Kind kind() const { return _kind; }
    const NSString& key() const { return *_key; }
    const NSFormatter* formatter() const { return static_cast<const NSFormatter*>(_formatter); }
    ql::KeyChainPlace& place() const { return *_place; }
    // Whether the pair is the whole of the string's characters.
    bool isWhole(std::u16string_view characters) const { return _start == 0 && _end == characters.size() - 1; }
    // The fills kept for the template's pair, made on first use; null for a pair scanned in a
    // changed string.
    QLTextPlaceholders::WholeFills* wholeFills() const
    {
        if (!_wholeFills)
            return nullptr;
        if (!*_wholeFills)
            *_wholeFills = std::make_shared<QLTextPlaceholders::WholeFills>();
        return _wholeFills->get();
    }

private:
    bool scan(const NSAttributedString& current)
    {
        std::u16string_view characters = current.characters();
        if (_start == std::u16string_view::npos)
            return false;
        _end = characters.find(u'@', _start + 1);
        if (_end == std::u16string_view::npos)
            return false;
        std::u16string_view name = characters.substr(_start + 1, _end - _start - 1);
        _kind = QLTextPlaceholders::kindOfKey(name);
        _scannedKey = _kind == QLTextPlaceholders::Kind::Key ? NSString::stringWithCharacters(name) : nullptr;
        _scannedFormatter = _scannedKey ? QLTextPlaceholders::formatterAtIndex(current, _start + 1) : nullptr;
        _key = _scannedKey.get();
        _formatter = _scannedFormatter.get();
        _scannedPlace = {};
        _place = &_scannedPlace;
        _wholeFills = nullptr;
        return true;
    }

    std::shared_ptr<const QLTextPlaceholders> _known;
    std::size_t _next = 0;
    bool _scanning = false;
    // The changed string's length less the template's, over the pairs replaced so far.
    std::ptrdiff_t _shift = 0;
    std::size_t _start = 0;
    std::size_t _end = 0;
    QLTextPlaceholders::Kind _kind = QLTextPlaceholders::Kind::Key;
    // Those of the template's pair, or of the pair scanned last.
    const NSString* _key = nullptr;
    const NSObject* _formatter = nullptr;
    Ref<NSString> _scannedKey;
    Ref<NSObject> _scannedFormatter;
    ql::KeyChainPlace _scannedPlace;
    ql::KeyChainPlace* _place = nullptr;
    std::shared_ptr<QLTextPlaceholders::WholeFills>* _wholeFills = nullptr;
};

// The attributes of the character after a leading "@": a template text mostly has one run.
Ref<NSDictionary> attributesAfterOpening(const NSAttributedString& text)
{
    const NSAttributedString::Runs& runs = text.runs();
    return runs.size() == 1 ? runs.front().attributes : text.attributesAtIndex(1);
}

// The filled string of a pair that is its template's whole string: the replacement with the
// attributes after the opening "@", or nil for an empty replacement.
Ref<NSAttributedString> wholeString(Replacement& replacement, const NSAttributedString& text)
{
    if (isEmptyReplacement(replacement))
        return nullptr;
    if (auto* string = std::get_if<Ref<NSString>>(&replacement))
        return NSAttributedString::attributedStringWithString(**string, attributesAfterOpening(text));
    if (auto* characters = std::get_if<std::u16string>(&replacement))
        return NSAttributedString::attributedStringWithCharacters(std::move(*characters), attributesAfterOpening(text));
    return std::get<Ref<NSAttributedString>>(replacement);
}

// Whether the value shows as the same text wherever it is filled in: a string, or a number
// without a formatter. Dates follow the run's settings and formatters may change.
bool showsAlikeEverywhere(const NSObject* value, const NSFormatter* formatter)
{
    const Class* record = value ? value->classObject() : nullptr;
    return record == NSString::staticClass() || (record == NSNumber::staticClass() && !formatter);
}

// The template's string with its placeholders substituted from the run.
Ref<NSAttributedString> filledString(QuilloraRun& run, const Ref<QLText>& copy, const Ref<NSAttributedString>& text)
{
    PairWalk pairs(run.placeholdersOfString(text));
    Ref<NSMutableAttributedString> changed;
    while (pairs.next(changed ? *changed : *text)) {
        std::u16string_view characters = changed ? changed->characters() : text->characters();
        Replacement replacement;
        if (pairs.kind() == QLTextPlaceholders::Kind::At) {
            replacement = NSString::stringWithUTF8String("@");
        } else if (pairs.kind() != QLTextPlaceholders::Kind::Key) {
            // The document writes the page number there when it is written out.
            if (pairs.kind() == QLTextPlaceholders::Kind::Page)
                run.addShapeWithPageReference(copy);
            else
                run.addShapeWithPageMaxReference(copy);
            pairs.keep(characters);
            continue;
        } else {
            Ref<NSObject> value = run.valueForKeyChain(pairs.key(), pairs.place());
            QLTextPlaceholders::WholeFills* fills = !changed && pairs.isWhole(characters)
                                                        && showsAlikeEverywhere(value.get(), pairs.formatter())
                                                    ? pairs.wholeFills()
                                                    : nullptr;
            if (fills) {
                if (const Ref<NSAttributedString>* known = fills->find(*value))
                    return *known;
            }
            replacement = replacementForValue(run, value.get(), pairs.formatter());
            if (fills) {
                Ref<NSAttributedString> whole = wholeString(replacement, *text);
                if (whole)
                    fills->remember(std::move(value), whole);
                return whole;
            }
        }
        // Without a text the closing "@" opens the next pair.
        if (std::holds_alternative<std::monostate>(replacement)) {
            pairs.leave();
            continue;
        }
        if (!changed && pairs.isWhole(characters))
            return wholeString(replacement, *text);
        if (!changed)
            changed = make<NSMutableAttributedString>(*text);
        NSRange range = NSMakeRange(pairs.start(), pairs.end() - pairs.start() + 1);
        NSUInteger length = replacementLength(replacement);
        if (auto* string = std::get_if<Ref<NSString>>(&replacement))
            changed->replaceCharactersInRange(range, **string);
        else if (auto* characters = std::get_if<std::u16string>(&replacement))
            changed->replaceCharactersInRange(range, *NSString::stringWithCharacters(*characters));
        else
            changed->replaceCharactersInRange(range, *std::get<Ref<NSAttributedString>>(replacement));
        pairs.replaced(changed->characters(), length);
    }
    if (changed)
        return changed;
    return text;
}

// The string as an immutable one: a filled cell's new string already is, and is its own copy.
Ref<NSAttributedString> immutableString(const Ref<NSAttributedString>& string)
{
    if (!string || string->classObject() == NSAttributedString::staticClass())
        return string;
    return copyObject(string);
}

} // namespace

Ref<QLText> QLText::filledCopy2()
{
    Ref<QLText> copy = static_ref_cast<QLText>(this->copy());
    setDrawsSelectionRect(false);
    Ref<NSAttributedString> text = attributedString();
    QuilloraRun* run = quillora();
    Ref<NSAttributedString> result = text;
    if (!text || text->length() == 0)
        result = nullptr;
    else if (run)
        result = filledString(*run, copy, text);
    // Fixed from here on, so the layouts of its pieces can be kept (QLText::endingLayoutIndex).
    copy->setAttributedString(immutableString(result));
    if (url() && url()->length() > 0)
        ql::setFilledUrl(*copy, filledCopyOfUrl());
    if (run)
        run->noteFilledText(*this, copy);
    return copy;
}

Ref<QLShape> QLText::filledCopy()
{
    if (!_wraps)
        return filledCopy2();
    QuilloraRun* run = quillora();
    Ref<NSMutableArray> pieces = run ? run->textPagesForText(*this) : nullptr;
    if (!pieces)
        return nullptr;
    NSUInteger index = static_cast<NSUInteger>(run->pageBreakPage());
    if (index >= pieces->count())
        return nullptr;
    return static_ref_cast<QLShape>(pieces->objectAtIndex(index));
}

void QLText::preprocessReports()
{
    if (!_wraps) {
        QLShape::preprocessReports();
        return;
    }
    QuilloraRun* run = quillora();
    if (!run)
        return;
    Ref<QLText> first = filledCopy2();
    Ref<NSMutableArray> pieces = NSMutableArray::array();
    pieces->addObject(first);
    run->setTextPagesForText(*this, pieces);
    run->addWrappableShape(Ref<QLShape>(this));
    NSUInteger total = first->totalGlyphs();
    Ref<QLText> last = first;
    while (last->endingLayoutIndex() < total) {
        if (pieces->count() >= maximumTextPieces) {
            NSLog("Text Layout Error : %@\n",
                  NSString::stringWithFormat("a wrapping text needs more than %d pages; the rest is not shown",
                                             static_cast<int>(maximumTextPieces)));
            break;
        }
        Ref<QLOverflowText> piece = make<QLOverflowText>();
        piece->setAttributesFromShape(*last);
        piece->setPreviousText(last);
        if (pieceShowsNothing(*piece)) {
            NSLog("Text Layout Error : %@\n",
                  NSString::stringWithUTF8String("a wrapping text's box holds no line; the rest is not shown"));
            break;
        }
        pieces->addObject(piece);
        last = piece;
    }
}

void QLText::postprocessReports()
{
    if (!_wraps) {
        QLShape::postprocessReports();
        return;
    }
    QuilloraRun* run = quillora();
    if (!run)
        return;
    run->removeTextPagesForText(*this);
    run->removeWrappableShape(this);
}

int QLText::totalNumberOfPages()
{
    Ref<NSMutableArray> pieces = textPagesForText(*this);
    if (!pieces)
        return QLShape::totalNumberOfPages();
    return static_cast<int>(pieces->count());
}

int QLText::totalPageBreaks()
{
    return 1;
}

int QLText::totalPagesForPageBreak(int)
{
    return totalNumberOfPages();
}

void QLText::replaceStringWithString(const NSString& target, const NSString& replacement)
{
    Ref<NSAttributedString> text = attributedString();
    if (!text)
        return;
    NSRange found = text->string()->rangeOfString(target);
    if (found.location == NSNotFound)
        return;
    if (found.location == 0 && found.length == text->length()) {
        // The placeholder's first character carries the attributes its author chose.
        NSUInteger sample = text->length() > 1 ? 1 : 0;
        setAttributedString(NSAttributedString::attributedStringWithString(replacement, text->attributesAtIndex(sample)));
        return;
    }
    Ref<NSMutableAttributedString> changed = make<NSMutableAttributedString>(*text);
    changed->replaceCharactersInRange(found, replacement);
    setAttributedString(changed);
}

float QLText::desiredHeight()
{
    if (_desiredHeight >= 0)
        return _desiredHeight;
    float height = std::fabs(this->height());
    Ref<NSAttributedString> text = attributedString();
    if (!text) {
        _desiredHeight = height;
        return _desiredHeight;
    }
    // Asked first: the previous text of an overflow text lays out in the same shared layout.
    NSUInteger startingIndex = startingLayoutIndex();
    Ref<QLTextLayout> layout = ql::sharedInstance<QLTextLayout>();
    layout->setTextFrame(textLayoutRect());
    layout->setHorizontallyResizable(false);
    layout->setVerticallyResizable(true);
    layout->setMinSize(bounds().size);
    layout->setMaxSize(NSMakeSize(maximumLayoutSize, maximumLayoutSize));
    layout->setAttributedString(text);
    layout->setStartingLayoutIndex(startingIndex);
    layout->startLayout();
    float laidOut = layout->textFrame().size.height;
    _desiredHeight = laidOut <= height ? height : std::ceil(laidOut) + 1;
    return _desiredHeight;
}

Ref<NSMutableArray> QLText::textPagesForText(const QLText& text)
{
    QuilloraRun* run = QuilloraRun::currentRun();
    return run ? run->textPagesForText(text) : nullptr;
}

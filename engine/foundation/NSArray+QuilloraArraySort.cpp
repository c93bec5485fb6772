// NSArray(QuilloraArraySort) and NSMutableArray(QuilloraArraySort): sorting data objects by sort
// orderings with a binary insertion.
#include "engine/foundation/NSArray+QuilloraArraySort.h"

#include "engine/foundation/NSObject+QLKeyChain.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLCompareValues.h"
#include "engine/foundation/QLSortOrdering.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// One element's value for one ordering, typed once so comparisons need no casts. ASCII text
// keeps its folded form (for ASCII, the lower case) in the typer's arena, where a plain byte
// comparison gives the order of a case-insensitive compare:; its first eight bytes, big-endian
// in one word, settle most comparisons alone. Whole numbers that fit 64 signed bits and
// doubles other than NaN compare inline; other numbers go through compare:.
struct SortValue {
    enum class Kind : unsigned char { Nil, FoldedText, Text, Integer, Real, Number, Date, Other };

    // Not retained: the caller keeps every value alive, the typer every number read from text.
    const NSObject* object = nullptr;
    union {
        std::uint64_t prefix;
        std::int64_t integer;
        double real;
    } scalar = {0};
    std::uint32_t foldedStart = 0;
    std::uint32_t foldedLength = 0;
    Kind kind = Kind::Nil;
};

// One total order over every kind of value, so that a column mixing kinds still sorts: numbers
// (and text that reads as a number, by its value) before strings before dates before other
// objects, nil last. Other objects compare by compare: within their class, by class name across.
enum class Category : unsigned char { Number, String, Date, Other, Nil };

Category categoryOf(SortValue::Kind kind)
{
    using Kind = SortValue::Kind;
    switch (kind) {
    case Kind::Nil:
        return Category::Nil;
    case Kind::FoldedText:
    case Kind::Text:
        return Category::String;
    case Kind::Integer:
    case Kind::Real:
    case Kind::Number:
        return Category::Number;
    case Kind::Date:
        return Category::Date;
    default:
        return Category::Other;
    }
}

int sign(long long value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

template <typename T>
int order(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

bool isASCIIDigit(char16_t character)
{
    return character >= u'0' && character <= u'9';
}

bool isASCIISpace(char16_t character)
{
    return character == u' ' || character == u'\t' || character == u'\n' || character == u'\r';
}

// The number a text spells in decimal (sign, digits, fraction, exponent; spaces around it), or
// nil: "30" among numbers sorts as 30, "30 kg" as text.
Ref<NSNumber> numberFromNumericText(std::u16string_view characters)
{
    while (!characters.empty() && isASCIISpace(characters.front()))
        characters.remove_prefix(1);
    while (!characters.empty() && isASCIISpace(characters.back()))
        characters.remove_suffix(1);
    if (characters.empty() || characters.size() > 400)
        return nullptr;
    std::string text;
    text.reserve(characters.size());
    std::size_t index = 0;
    if (characters[0] == u'+' || characters[0] == u'-') {
        if (characters[0] == u'-')
            text.push_back('-');
        ++index;
    }
    std::size_t digits = 0;
    bool whole = true;
    for (; index < characters.size() && isASCIIDigit(characters[index]); ++index, ++digits)
        text.push_back(static_cast<char>(characters[index]));
    if (index < characters.size() && characters[index] == u'.') {
        whole = false;
        text.push_back('.');
        for (++index; index < characters.size() && isASCIIDigit(characters[index]); ++index, ++digits)
            text.push_back(static_cast<char>(characters[index]));
    }
    if (digits == 0)
        return nullptr;
    if (index < characters.size() && (characters[index] == u'e' || characters[index] == u'E')) {
        whole = false;
        text.push_back('e');
        ++index;
        if (index < characters.size() && (characters[index] == u'+' || characters[index] == u'-'))
            text.push_back(static_cast<char>(characters[index++]));
        std::size_t exponentDigits = 0;
        for (; index < characters.size() && isASCIIDigit(characters[index]); ++index, ++exponentDigits)
            text.push_back(static_cast<char>(characters[index]));
        if (exponentDigits == 0)
            return nullptr;
    }
    if (index != characters.size())
        return nullptr;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (whole) {
        long long integer = 0;
        if (std::from_chars(first, last, integer).ec == std::errc())
            return NSNumber::numberWithLongLong(integer);
        unsigned long long unsignedInteger = 0;
        if (std::from_chars(first, last, unsignedInteger).ec == std::errc())
            return NSNumber::numberWithUnsignedLongLong(unsignedInteger);
    }
    double real = 0;
    auto [end, error] = std::from_chars(first, last, real);
    if (error == std::errc::result_out_of_range)
        real = text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    else if (error != std::errc() || end != last)
        return nullptr;
    return NSNumber::numberWithDouble(real);
}

// Types values for comparison and compares them in the one order of every sort.
class SortValueTyper {
public:
    SortValue typed(const NSObject* object)
    {
        using Kind = SortValue::Kind;
        SortValue value;
        value.object = object;
        if (!object)
            return value;
        value.kind = kindOf(*object);
        if (value.kind == Kind::Text) {
            std::u16string_view characters = static_cast<const NSString&>(*object).characters();
            if (Ref<NSNumber> number = mayBeNumeric(characters) ? numberFromNumericText(characters) : nullptr) {
                value.object = number.get();
                value.kind = Kind::Number;
                _numbers.push_back(std::move(number));
            } else {
                foldASCII(characters, value);
            }
        }
        if (value.kind == Kind::Number)
            typeNumber(static_cast<const NSNumber&>(*value.object).value(), value);
        return value;
    }

    // How value a compares with value b in the one order, direction left out.
    int compare(const SortValue& a, const SortValue& b) const
    {
        using Kind = SortValue::Kind;
        if (a.kind == b.kind) {
            switch (a.kind) {
            case Kind::FoldedText:
                if (a.scalar.prefix != b.scalar.prefix)
                    return a.scalar.prefix < b.scalar.prefix ? -1 : 1;
                if (a.foldedLength <= 8 && b.foldedLength <= 8)
                    return order(a.foldedLength, b.foldedLength);
                return sign(folded(a).compare(folded(b)));
            case Kind::Integer:
                return order(a.scalar.integer, b.scalar.integer);
            case Kind::Real:
                return order(a.scalar.real, b.scalar.real);
            default:
                break;
            }
        }
        return compareTyped(a, b);
    }

private:
    // The kind of the last class seen: a column's values mostly share one class, and the casts
    // that find a kind cost more than the rest of taking a value.
    SortValue::Kind kindOf(const NSObject& object)
    {
        using Kind = SortValue::Kind;
        const Class* record = object.classObject();
        if (record == _record)
            return _kind;
        Kind kind = dynamic_cast<const NSString*>(&object) ? Kind::Text
                    : dynamic_cast<const NSNumber*>(&object) ? Kind::Number
                    : dynamic_cast<const NSDate*>(&object) ? Kind::Date
                                                             : Kind::Other;
        _record = record;
        _kind = kind;
        return kind;
    }

    // Only text that starts like a number (after spaces) is read as one.
    static bool mayBeNumeric(std::u16string_view characters)
    {
        for (char16_t character : characters) {
            if (isASCIISpace(character))
                continue;
            return isASCIIDigit(character) || character == u'+' || character == u'-' || character == u'.';
        }
        return false;
    }

    void foldASCII(std::u16string_view characters, SortValue& value)
    {
        std::size_t start = _folded.size();
        _folded.resize(start + characters.size());
        auto* bytes = reinterpret_cast<unsigned char*>(_folded.data() + start);
        // Without branches, so the compiler can fold several characters at a time.
        char16_t seen = 0;
        for (std::size_t index = 0; index < characters.size(); ++index) {
            char16_t character = characters[index];
            seen |= character;
            bytes[index] = static_cast<unsigned char>(character + (static_cast<char16_t>(character - u'A') < 26 ? 0x20 : 0));
        }
        if (seen >= 0x80) {
            _folded.resize(start);
            return;
        }
        std::uint64_t prefix = 0;
        for (std::size_t index = 0; index < 8; ++index)
            prefix = prefix << 8 | (index < characters.size() ? bytes[index] : 0);
        value.kind = SortValue::Kind::FoldedText;
        value.foldedStart = static_cast<std::uint32_t>(start);
        value.foldedLength = static_cast<std::uint32_t>(characters.size());
        value.scalar.prefix = prefix;
    }

    static void typeNumber(const Value& number, SortValue& value)
    {
        if (number.isFloatingPoint()) {
            double real = number.doubleValue();
            if (real == real) {
                value.kind = SortValue::Kind::Real;
                value.scalar.real = real;
            }
            return;
        }
        if (number.isSigned() || number.unsignedLongLongValue() <= static_cast<unsigned long long>(INT64_MAX)) {
            value.kind = SortValue::Kind::Integer;
            value.scalar.integer = number.longLongValue();
        }
    }

    std::string_view folded(const SortValue& value) const
    {
        return std::string_view(_folded.data() + value.foldedStart, value.foldedLength);
    }

    static int compareTyped(const SortValue& a, const SortValue& b)
    {
        Category category = categoryOf(a.kind);
        if (category != categoryOf(b.kind))
            return order(category, categoryOf(b.kind));
        switch (category) {
        case Category::Nil:
            return 0;
        case Category::String:
            return static_cast<const NSString*>(a.object)->compare(*static_cast<const NSString*>(b.object),
                                                                   NSCaseInsensitiveSearch);
        case Category::Number:
            return static_cast<const NSNumber*>(a.object)->compare(*static_cast<const NSNumber*>(b.object));
        case Category::Date:
            return static_cast<const NSDate*>(a.object)->compare(*static_cast<const NSDate*>(b.object));
        default:
            if (a.object->classObject() != b.object->classObject())
                return sign(a.object->classObject()->name().compare(b.object->classObject()->name()));
            return QLCompareValues(a.object, b.object);
        }
    }

    std::string _folded;
    std::vector<Ref<NSNumber>> _numbers;
    const Class* _record = nullptr;
    SortValue::Kind _kind = SortValue::Kind::Nil;
};

// How value a compares with value b under a direction, in the order of every sort.
int compareValues(const NSObject* valueA, const NSObject* valueB, int direction)
{
    SortValueTyper typer;
    SortValue a = typer.typed(valueA);
    SortValue b = typer.typed(valueB);
    return typer.compare(a, b) * direction;
}

int compareByOrdering(const NSObject& a, const NSObject& b, const QLSortOrdering& ordering)
{
    if (!ordering.key())
        return 0;
    Ref<NSObject> valueA = ql::valueForKeyChain(a, *ordering.key());
    Ref<NSObject> valueB = ql::valueForKeyChain(b, *ordering.key());
    return compareValues(valueA.get(), valueB.get(), ordering.ordering());
}

int compareBySortOrderings(const NSObject& a, const NSObject& b, const NSArray& orderings)
{
    for (const Ref<NSObject>& element : orderings) {
        auto* ordering = dynamic_cast<const QLSortOrdering*>(element.get());
        if (!ordering)
            continue;
        if (int result = compareByOrdering(a, b, *ordering))
            return result;
    }
    return 0;
}

Ref<NSArray> ascendingOrderingOnKey(const NSString& key)
{
    return NSArray::arrayWithObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithString(key),
                                                                            QLSortOrdering::ascending));
}

// Every element's value for every ordering's key, looked up once: sorting compares each element
// about log2(n) times, and a key chain costs far more than a comparison. The values lie element
// by element, so one comparison reads one place.
class SortKeys {
public:
    SortKeys(const NSArray::Storage& elements, const NSArray& orderings) : _count(elements.size())
    {
        std::vector<const QLSortOrdering*> columns;
        std::vector<std::vector<Ref<NSObject>>> columnValues;
        for (const Ref<NSObject>& element : orderings) {
            auto* ordering = dynamic_cast<const QLSortOrdering*>(element.get());
            if (!ordering || !ordering->key())
                continue;
            std::vector<Ref<NSObject>> values = ql::valuesForKeyChain(elements, *ordering->key());
            if (isSameValue(values))
                continue;
            columns.push_back(ordering);
            columnValues.push_back(std::move(values));
        }
        _columnCount = columns.size();
        _values.resize(_count * _columnCount);
        for (std::size_t column = 0; column < _columnCount; ++column) {
            _directions.push_back(columns[column]->ordering());
            std::vector<Ref<NSObject>> values = std::move(columnValues[column]);
            bool hasOther = false;
            for (std::size_t index = 0; index < _count; ++index) {
                SortValue& value = _values[index * _columnCount + column];
                value = _typer.typed(values[index].get());
                hasOther = hasOther || categoryOf(value.kind) == Category::Other;
            }
            _columnHasOther.push_back(hasOther);
            _objects.push_back(std::move(values));
        }
        dropConstantColumns();
        _comparesTransitively = std::none_of(_columnHasOther.begin(), _columnHasOther.end(), [](bool other) { return other; });
    }

    // Whether equality is transitive, so that a sort without ties gives the insertion's order:
    // not when a column holds objects that compare by a compare: of their own.
    bool comparesTransitively() const { return _comparesTransitively; }

    // The binary insertion's comparison of element a with element b: positive when a goes first.
    int compare(std::size_t a, std::size_t b) const
    {
        const SortValue* valuesA = _values.data() + a * _columnCount;
        const SortValue* valuesB = _values.data() + b * _columnCount;
        for (std::size_t column = 0; column < _columnCount; ++column)
            if (int result = _typer.compare(valuesA[column], valuesB[column]))
                return result * _directions[column];
        return 0;
    }

private:
    // Whether every element has the one same value object (a group sorted on its own grouping
    // key: a data file shares equal strings): a column dropConstantColumns would drop, found
    // without typing its values. Other objects need not equal themselves under compare:.
    static bool isSameValue(const std::vector<Ref<NSObject>>& values)
    {
        if (values.empty())
            return true;
        const NSObject* first = values.front().get();
        for (const Ref<NSObject>& value : values) {
            if (value.get() != first)
                return false;
        }
        SortValueTyper typer;
        return !first || categoryOf(typer.typed(first).kind) != Category::Other;
    }

    // A column whose values all compare equal leaves every comparison to the next ones, as
    // inside a group sorted on its own grouping key. Values that equal the first equal each
    // other in the one order; for objects with a compare: of their own that need not hold.
    void dropConstantColumns()
    {
        for (std::size_t column = _columnCount; column-- > 0;) {
            if (!isConstant(column))
                continue;
            std::vector<SortValue> kept;
            kept.reserve(_count * (_columnCount - 1));
            for (std::size_t place = 0; place < _values.size(); ++place)
                if (place % _columnCount != column)
                    kept.push_back(_values[place]);
            _values = std::move(kept);
            _directions.erase(_directions.begin() + static_cast<std::ptrdiff_t>(column));
            _columnHasOther.erase(_columnHasOther.begin() + static_cast<std::ptrdiff_t>(column));
            --_columnCount;
        }
    }

    bool isConstant(std::size_t column) const
    {
        if (_count == 0)
            return true;
        if (_columnHasOther[column])
            return false;
        const SortValue& first = _values[column];
        for (std::size_t index = 1; index < _count; ++index)
            if (_typer.compare(first, _values[index * _columnCount + column]) != 0)
                return false;
        return true;
    }

    std::size_t _count;
    std::size_t _columnCount = 0;
    std::vector<SortValue> _values;
    std::vector<int> _directions;
    // Per column: whether it holds objects of other kinds than numbers, strings and dates.
    std::vector<bool> _columnHasOther;
    bool _comparesTransitively = true;
    // Every column's values, which the typed values point into.
    std::vector<std::vector<Ref<NSObject>>> _objects;
    SortValueTyper _typer;
};

// A list of element numbers with position lookup and insertion in O(log n) (an implicit treap),
// so a binary insertion of n elements stays O(n log^2 n) instead of moving O(n^2) slots.
class InsertionList {
public:
    explicit InsertionList(std::size_t capacity) { _nodes.reserve(capacity); }

    std::size_t size() const { return sizeOf(_root); }

    std::size_t at(std::size_t position) const
    {
        int node = _root;
        for (;;) {
            std::size_t leftSize = sizeOf(_nodes[node].left);
            if (position < leftSize) {
                node = _nodes[node].left;
            } else if (position == leftSize) {
                return _nodes[node].item;
            } else {
                position -= leftSize + 1;
                node = _nodes[node].right;
            }
        }
    }

    void insert(std::size_t position, std::size_t item)
    {
        _nodes.push_back(Node {item, nextPriority(), -1, -1, 1});
        int node = static_cast<int>(_nodes.size() - 1);
        auto [left, right] = split(_root, position);
        _root = merge(merge(left, node), right);
    }

    std::vector<std::size_t> items() const
    {
        std::vector<std::size_t> order;
        order.reserve(size());
        std::vector<int> stack;
        for (int node = _root; node >= 0 || !stack.empty();) {
            for (; node >= 0; node = _nodes[node].left)
                stack.push_back(node);
            node = stack.back();
            stack.pop_back();
            order.push_back(_nodes[node].item);
            node = _nodes[node].right;
        }
        return order;
    }

private:
    struct Node {
        std::size_t item;
        std::uint32_t priority;
        int left;
        int right;
        std::size_t size;
    };

    std::size_t sizeOf(int node) const { return node < 0 ? 0 : _nodes[node].size; }

    void update(int node) { _nodes[node].size = 1 + sizeOf(_nodes[node].left) + sizeOf(_nodes[node].right); }

    // A fixed generator: the shape of the tree never changes the order, only the speed.
    std::uint32_t nextPriority()
    {
        _seed ^= _seed << 13;
        _seed ^= _seed >> 17;
        _seed ^= _seed << 5;
        return _seed;
    }

    // The first count elements of the tree, and the rest.
    std::pair<int, int> split(int node, std::size_t count)
    {
        if (node < 0)
            return {-1, -1};
        std::size_t leftSize = sizeOf(_nodes[node].left);
        if (count <= leftSize) {
            auto [left, right] = split(_nodes[node].left, count);
            _nodes[node].left = right;
            update(node);
            return {left, node};
        }
        auto [left, right] = split(_nodes[node].right, count - leftSize - 1);
        _nodes[node].right = left;
        update(node);
        return {node, right};
    }

    int merge(int left, int right)
    {
        if (left < 0 || right < 0)
            return left < 0 ? right : left;
        if (_nodes[left].priority > _nodes[right].priority) {
            _nodes[left].right = merge(_nodes[left].right, right);
            update(left);
            return left;
        }
        _nodes[right].left = merge(left, _nodes[right].left);
        update(right);
        return right;
    }

    std::vector<Node> _nodes;
    int _root = -1;
    std::uint32_t _seed = 2463534242u;
};

// The order insertObjectSortedBySortOrderings gives when every element is inserted in turn:
// equal elements go in front of the one probed, so their order depends on the probes.
std::vector<std::size_t> binaryInsertionOrder(std::size_t count, const SortKeys& keys)
{
    InsertionList list(count);
    for (std::size_t item = 0; item < count; ++item) {
        long lo = 0;
        long hi = static_cast<long>(list.size()) - 1;
        long mid = 0;
        int result = 0;
        bool placed = false;
        while (lo <= hi) {
            mid = (lo + hi) / 2;
            result = keys.compare(item, list.at(static_cast<std::size_t>(mid)));
            if (result == 0) {
                list.insert(static_cast<std::size_t>(mid), item);
                placed = true;
                break;
            }
            if (result > 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        if (!placed)
            list.insert(static_cast<std::size_t>(result < 0 ? mid + 1 : mid), item);
    }
    return list.items();
}

// The same order in O(n log n) when no two elements compare equal: then every element's place
// is its place in the sorted order, which a stable sort finds; ties need the simulation.
std::vector<std::size_t> sortedOrder(std::size_t count, const SortKeys& keys)
{
    if (!keys.comparesTransitively())
        return binaryInsertionOrder(count, keys);
    std::vector<std::size_t> order(count);
    for (std::size_t index = 0; index < count; ++index)
        order[index] = index;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys.compare(a, b) > 0; });
    for (std::size_t index = 1; index < count; ++index)
        if (keys.compare(order[index - 1], order[index]) <= 0)
            return binaryInsertionOrder(count, keys);
    return order;
}

// The elements' indexes in the order the orderings give.
std::vector<std::size_t> orderOf(const NSArray::Storage& elements, const NSArray& orderings)
{
    SortKeys keys(elements, orderings);
    return sortedOrder(elements.size(), keys);
}

} // namespace

namespace ql {

Ref<NSMutableArray> arraySortedBySortOrderings(const NSArray& array, const NSArray* orderings)
{
    if (!orderings || orderings->count() == 0)
        return NSMutableArray::arrayWithArray(array);
    const NSArray::Storage& elements = array.objects();
    NSArray::Storage sorted;
    sorted.reserve(elements.size());
    for (std::size_t index : orderOf(elements, *orderings))
        sorted.push_back(elements[index]);
    return make<NSMutableArray>(std::move(sorted));
}

Ref<NSMutableArray> arraySortedByKey(const NSArray& array, const NSString& key)
{
    return arraySortedBySortOrderings(array, ascendingOrderingOnKey(key).get());
}

void sortBySortOrderings(NSMutableArray& array, const NSArray* orderings)
{
    if (!orderings || orderings->count() == 0)
        return;
    // An array that holds itself would sort forever.
    KeyChainDepthGuard depth;
    if (depth.exceeded())
        return;
    array.setArray(*arraySortedBySortOrderings(array, orderings));
    if (array.count() == 0 || !dynamic_cast<NSMutableArray*>(array.objects().front().get()))
        return;
    for (const Ref<NSObject>& element : NSArray::Storage(array.objects()))
        if (auto* nested = dynamic_cast<NSMutableArray*>(element.get()))
            sortBySortOrderings(*nested, orderings);
}

void sortByKey(NSMutableArray& array, const NSString& key)
{
    sortBySortOrderings(array, ascendingOrderingOnKey(key).get());
}

void insertObjectSortedBySortOrderings(NSMutableArray& array, Ref<NSObject> object, const NSArray* orderings)
{
    const NSArray::Storage& elements = array.objects();
    if (elements.empty()) {
        array.insertObject(std::move(object), 0);
        return;
    }
    // Signed bounds: hi reaches -1 when the object goes before everything.
    long lo = 0;
    long hi = static_cast<long>(elements.size()) - 1;
    long mid = 0;
    int result = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        result = orderings ? compareBySortOrderings(*object, *elements[mid], *orderings) : 0;
        if (result == 0) {
            // Equal objects go in front of the one probed: they do not keep their order.
            array.insertObject(std::move(object), static_cast<NSUInteger>(mid));
            return;
        }
        if (result > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    array.insertObject(std::move(object), static_cast<NSUInteger>(result < 0 ? mid + 1 : mid));
}

} // namespace ql

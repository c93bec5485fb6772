// NSArray(QuilloraArraySort) and NSMutableArray(QuilloraArraySort): sorting data objects by sort
// orderings with a binary insertion.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "platform/foundation/NSArray.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLCompareValues.h"
#include "engine/foundation/QLSortOrdering.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// How value a compares with value b under a direction: nil after every value in ascending order,
// strings case-insensitively, other values by compare:, all times the direction.
int compareValues(const NSObject* valueA, const NSObject* valueB, int direction)
{
    int result = 0;
    if (!valueA || !valueB) {
        result = valueA ? -1 : valueB ? 1 : 0;
    } else {
        auto* stringA = dynamic_cast<const NSString*>(valueA);
        auto* stringB = dynamic_cast<const NSString*>(valueB);
        result = stringA && stringB ? stringA->compare(*stringB, NSCaseInsensitiveSearch) : QLCompareValues(valueA, valueB);
    }
    return result * direction;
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

// One element's value for one ordering, typed once so comparisons need no casts. ASCII text
// keeps its folded form (for ASCII, the lower case) in the column's arena, where a plain
// comparison gives the order of a case-insensitive compare:.
struct SortValue {
    enum class Kind : unsigned char { Nil, String, Number, Date, Other };

    const NSObject* object = nullptr; // not retained: the column keeps every value alive
    Kind kind = Kind::Nil;
    bool hasFoldedText = false;
    std::size_t foldedStart = 0;
    std::size_t foldedLength = 0;
};

class SortColumn {
public:
    SortColumn(int direction, std::size_t capacity) : _direction(direction)
    {
        _objects.reserve(capacity);
        _values.reserve(capacity);
    }

    void add(Ref<NSObject> object)
    {
        SortValue value;
        value.object = object.get();
        if (auto* string = dynamic_cast<const NSString*>(value.object)) {
            value.kind = SortValue::Kind::String;
            foldASCII(string->characters(), value);
        } else if (dynamic_cast<const NSNumber*>(value.object)) {
            value.kind = SortValue::Kind::Number;
        } else if (dynamic_cast<const NSDate*>(value.object)) {
            value.kind = SortValue::Kind::Date;
        } else if (value.object) {
            value.kind = SortValue::Kind::Other;
        }
        _values.push_back(value);
        _objects.push_back(std::move(object));
    }

    // compareValues of the elements' values, direction included.
    int compare(std::size_t a, std::size_t b) const { return compareValues(_values[a], _values[b]) * _direction; }

private:
    void foldASCII(std::u16string_view characters, SortValue& value)
    {
        for (char16_t character : characters)
            if (character >= 0x80)
                return;
        value.hasFoldedText = true;
        value.foldedStart = _folded.size();
        value.foldedLength = characters.size();
        for (char16_t character : characters)
            _folded.push_back(character >= u'A' && character <= u'Z' ? character + 0x20 : character);
    }

    std::u16string_view folded(const SortValue& value) const
    {
        return std::u16string_view(_folded).substr(value.foldedStart, value.foldedLength);
    }

    int compareValues(const SortValue& a, const SortValue& b) const
    {
        using Kind = SortValue::Kind;
        if (a.kind == Kind::Nil || b.kind == Kind::Nil)
            return a.kind != Kind::Nil ? -1 : b.kind != Kind::Nil ? 1 : 0;
        if (a.kind != b.kind)
            return 0;
        switch (a.kind) {
        case Kind::String:
            if (a.hasFoldedText && b.hasFoldedText) {
                int result = folded(a).compare(folded(b));
                return result < 0 ? -1 : result > 0 ? 1 : 0;
            }
            return static_cast<const NSString*>(a.object)->compare(*static_cast<const NSString*>(b.object),
                                                                   NSCaseInsensitiveSearch);
        case Kind::Number:
            return static_cast<const NSNumber*>(a.object)->compare(*static_cast<const NSNumber*>(b.object));
        case Kind::Date:
            return static_cast<const NSDate*>(a.object)->compare(*static_cast<const NSDate*>(b.object));
        default:
            return QLCompareValues(a.object, b.object);
        }
    }

    int _direction;
    std::vector<Ref<NSObject>> _objects;
    std::vector<SortValue> _values;
    std::u16string _folded;
};

// Every element's value for every ordering's key, looked up once: sorting compares each element
// about log2(n) times, and a key chain costs far more than a comparison.
class SortKeys {
public:
    SortKeys(const NSArray::Storage& elements, const NSArray& orderings)
    {
        for (const Ref<NSObject>& element : orderings) {
            auto* ordering = dynamic_cast<const QLSortOrdering*>(element.get());
            if (!ordering || !ordering->key())
                continue;
            SortColumn& column = _columns.emplace_back(ordering->ordering(), elements.size());
            for (const Ref<NSObject>& object : elements)
                column.add(ql::valueForKeyChain(*object, *ordering->key()));
        }
    }

    // The binary insertion's comparison of element a with element b: positive when a goes first.
    int compare(std::size_t a, std::size_t b) const
    {
        for (const SortColumn& column : _columns)
            if (int result = column.compare(a, b))
                return result;
        return 0;
    }

private:
    std::vector<SortColumn> _columns;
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
    std::vector<std::size_t> order(count);
    for (std::size_t index = 0; index < count; ++index)
        order[index] = index;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys.compare(a, b) > 0; });
    for (std::size_t index = 1; index < count; ++index)
        if (keys.compare(order[index - 1], order[index]) <= 0)
            return binaryInsertionOrder(count, keys);
    return order;
}

} // namespace

Ref<NSMutableArray> NSArray::arraySortedBySortOrderings(const NSArray* orderings) const
{
    if (!orderings || orderings->count() == 0)
        return NSMutableArray::arrayWithArray(*this);
    SortKeys keys(_objects, *orderings);
    Storage sorted;
    sorted.reserve(_objects.size());
    for (std::size_t index : sortedOrder(_objects.size(), keys))
        sorted.push_back(_objects[index]);
    return make<NSMutableArray>(std::move(sorted));
}

Ref<NSMutableArray> NSArray::arraySortedByKey(const NSString& key) const
{
    return arraySortedBySortOrderings(ascendingOrderingOnKey(key).get());
}

void NSMutableArray::sortBySortOrderings(const NSArray* orderings)
{
    if (!orderings || orderings->count() == 0)
        return;
    // An array that holds itself would sort forever.
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return;
    setArray(*arraySortedBySortOrderings(orderings));
    if (_objects.empty() || !dynamic_cast<NSMutableArray*>(_objects.front().get()))
        return;
    for (const Ref<NSObject>& element : Storage(_objects))
        if (auto* nested = dynamic_cast<NSMutableArray*>(element.get()))
            nested->sortBySortOrderings(orderings);
}

void NSMutableArray::sortByKey(const NSString& key)
{
    sortBySortOrderings(ascendingOrderingOnKey(key).get());
}

void NSMutableArray::insertObjectSortedBySortOrderings(Ref<NSObject> object, const NSArray* orderings)
{
    if (_objects.empty()) {
        insertObject(std::move(object), 0);
        return;
    }
    // Signed bounds: hi reaches -1 when the object goes before everything.
    long lo = 0;
    long hi = static_cast<long>(_objects.size()) - 1;
    long mid = 0;
    int result = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        result = orderings ? compareBySortOrderings(*object, *_objects[mid], *orderings) : 0;
        if (result == 0) {
            // Equal objects go in front of the one probed: they do not keep their order.
            insertObject(std::move(object), static_cast<NSUInteger>(mid));
            return;
        }
        if (result > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    insertObject(std::move(object), static_cast<NSUInteger>(result < 0 ? mid + 1 : mid));
}

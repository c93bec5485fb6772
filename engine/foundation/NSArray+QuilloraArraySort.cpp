// NSArray(QuilloraArraySort) and NSMutableArray(QuilloraArraySort): sorting data objects by sort
// orderings with a binary insertion.
#include "platform/foundation/NSArray.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/QLCompareValues.h"
#include "engine/report/QLSortOrdering.h"

#include <algorithm>
#include <cstdint>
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
    Ref<NSObject> valueA = a.valueForKeyChain(*ordering.key());
    Ref<NSObject> valueB = b.valueForKeyChain(*ordering.key());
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
// about log2(n) times, and a key chain costs far more than a comparison.
class SortKeys {
public:
    SortKeys(const NSArray::Storage& elements, const NSArray& orderings)
    {
        for (const Ref<NSObject>& element : orderings) {
            auto* ordering = dynamic_cast<const QLSortOrdering*>(element.get());
            if (!ordering || !ordering->key())
                continue;
            Column column {ordering->ordering(), {}};
            column.values.reserve(elements.size());
            for (const Ref<NSObject>& object : elements)
                column.values.push_back(object->valueForKeyChain(*ordering->key()));
            _columns.push_back(std::move(column));
        }
    }

    // The binary insertion's comparison of element a with element b: positive when a goes first.
    int compare(std::size_t a, std::size_t b) const
    {
        for (const Column& column : _columns)
            if (int result = compareValues(column.values[a].get(), column.values[b].get(), column.direction))
                return result;
        return 0;
    }

private:
    struct Column {
        int direction;
        std::vector<Ref<NSObject>> values;
    };
    std::vector<Column> _columns;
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
    KeyChainDepthGuard depth;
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

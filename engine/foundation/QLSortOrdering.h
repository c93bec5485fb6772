// QLSortOrdering: one sort key of a table, label sheet or graph: a key chain and its direction.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class QLArchiver;

class QL_EXPORT QLSortOrdering : public NSObject, public QLArchiving {
    QL_OBJECT(QLSortOrdering, NSObject)
protected:
    // An ascending ordering without a key, for reading from an archive.
    QLSortOrdering() = default;
    // initWithKey:ordering:
    QLSortOrdering(Ref<NSString> key, int ordering);
    QLSortOrdering(const QLSortOrdering&) = default;

public:
    static constexpr int ascending = -1;
    static constexpr int descending = 1;

    ~QLSortOrdering() override;

    static Ref<QLSortOrdering> orderingWithKeyOrdering(Ref<NSString> key, int ordering);

    // Each ordering may cost a key-chain lookup per row and a comparison per pair of rows: a
    // table, label sheet or graph sorts on at most as many orderings as a table has grouping levels.
    static constexpr NSUInteger maximumOrderings = 16;
    // Raises NSGenericException naming the template (fileName, when known) when count is more.
    static void checkOrderingCount(NSUInteger count, const NSString* fileName);

    // The key chain compared.
    const Ref<NSString>& key() const { return _key; }
    // -1 ascending, 1 descending.
    int ordering() const { return _ordering; }
    void setOrdering(int ordering) { _ordering = ordering; }
    // The selector named like the key, made on first request and kept.
    SEL method() const;

    // Another sort ordering with the same direction and an equal key.
    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;

    // "Key" and "Ordering"; no record version.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    Ref<NSString> _key;
    int _ordering = ascending;
    mutable SEL _method;
};

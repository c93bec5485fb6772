// Fuzz target of data-source records read from a template archive: any text either raises
// NSException or gives objects whose schema questions, key paths, flattening and grouping over
// sample data answer without failing in any other way.
#include "engine/EngineClasses.h"
#include "engine/archive/QLArchiver.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLDetailDataSource.h"
#include "engine/report/QLGroup.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <cstdint>
#include <string_view>

namespace {

// Ann has one order with line items priced 3 and 4, while Bob has no "orders" key, so flattening
// meets both a filled and an absent relationship. The array is built on the first call and shared
// by later runs.
Ref<NSArray> sampleCustomers()
{
    auto item = [](int price) { return NSDictionary::dictionaryWithKeysAndObjects({{"price"_ns, NSNumber::numberWithInt(price)}}); };
    auto order = NSDictionary::dictionaryWithKeysAndObjects(
        {{"number"_ns, NSNumber::numberWithInt(1)}, {"lineItems"_ns, NSArray::arrayWithObjects({item(3), item(4)})}});
    static Ref<NSArray> customers = NSArray::arrayWithObjects(
        {NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "Ann"_ns}, {"orders"_ns, NSArray::arrayWithObject(order)}}),
         NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "Bob"_ns}})});
    return customers;
}

// Every question a template's data source is asked while a report is designed and filled.
void exercise(QLDataSource& dataSource)
{
    Ref<NSString> entity = dataSource.entityName();
    dataSource.entityKeyPathKeys();
    dataSource.entityKeyPathEntityNames();
    // The entity name may be null, and the calls below take it by reference, so they are made only
    // when there is one.
    if (entity) {
        dataSource.attributeNamesForEntityNamed(*entity);
        dataSource.relationshipsForEntityNamed(*entity);
        dataSource.entityNameForKeyChain(*"orders.lineItems.price"_ns);
        dataSource.relationshipNamedForEntityNamed(*"orders.lineItems"_ns, *entity);
    }
    // Key paths from the archive need not fit the sample, so NSException is an accepted answer
    // here. The calls outside this block have no such cover: an exception from them leaves the
    // target and ends the fuzzing run.
    try {
        Ref<NSArray> rows = dataSource.flattenObjects(sampleCustomers().get());
        Ref<NSArray> keys = dataSource.entityKeyPathKeys();
        QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(rows.get(), keys.get(), nullptr);
    } catch (const NSException&) {
    }
    // Index 0 is Ann, the customer with orders, so a detail source has something to fetch.
    if (auto* detail = dynamic_cast<QLDetailDataSource*>(&dataSource))
        detail->fetchObjectsForObjectWithObject(nullptr, sampleCustomers()->objectAtIndex(0).get());
    // Archiving the copy rather than the source puts both copying and writing to the test.
    Ref<NSObject> copy = dataSource.copy();
    QLArchiver::archiver()->dataForObject(copy.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The comma expression drops the result of the registration and yields true, so the static's
    // initialisation registers the classes once per process, before the first archive is read.
    static bool registered = (ql::registerEngineClasses(), true);
    (void)registered;
    Ref<NSObject> root;
    try {
        root = QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(data, size));
    } catch (const NSException&) {
        return 0;
    }
    // An archive may hold an array of records or a single one, which is wrapped so that one loop
    // serves both. A null root becomes a null element, which the cast below turns into null and
    // skips.
    auto* list = dynamic_cast<NSArray*>(root.get());
    NSArray::Storage objects = list ? list->objects() : NSArray::Storage {root};
    for (const Ref<NSObject>& object : objects)
        if (auto* dataSource = dynamic_cast<QLDataSource*>(object.get()))
            exercise(*dataSource);
    return 0;
}

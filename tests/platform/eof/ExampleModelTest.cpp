// The example model of examples/ with the database scripts/make-example-databases builds from
// examples/Sales.sql into the build tree (CTest runs the script first).
#include "tests/platform/eof/EOFTestSupport.h"

#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOGenericRecord.h"

#include <filesystem>

namespace {

// Wrapping the macro in a std::string lets the + operator join the paths; the database file lies
// inside the model folder.
std::string exampleModelPath()
{
    return std::string(QL_EXAMPLES_BINARY_DIR) + "/Sales.eomodeld";
}

} // namespace

TEST(ExampleModelTest, TheSalesModelReadsItsDatabase)
{
    // A missing database ends the test here with advice on how to build it, before it could show
    // up as a failed fetch.
    ASSERT_TRUE(std::filesystem::exists(exampleModelPath() + "/Sales.sqlite"))
        << "run scripts/make-example-databases with the build folder first (CTest does)";
    Ref<EOModel> model = EOModel::modelWithContentsOfFile(*NSString::stringWithUTF8String(exampleModelPath()));
    ASSERT_TRUE(model);
    EXPECT_EQ("Customer, Order, LineItem", joined(*model->entityNames()));

    // The default group is reached through static accessors and outlives the test, so the current
    // one is kept to be put back afterwards.
    Ref<EOModelGroup> previous = EOModelGroup::defaultGroup();
    auto group = make<EOModelGroup>();
    group->addModel(model);
    EOModelGroup::setDefaultGroup(group);
    {
        // The block releases the editing context and the fetched objects while the group they were
        // fetched under is still the default.
        auto editingContext = make<EOEditingContext>(make<EOObjectStoreCoordinator>());
        // The second condition crosses a relationship: a customer matches through the status of
        // its orders, not through a column of its own.
        Ref<EOQualifier> qualifier = EOQualifier::qualifierWithQualifierFormat(*"region = 'West' and orders.status = 'open'"_ns);
        auto fetchSpecification = make<EOFetchSpecification>("Customer"_ns, qualifier, nullptr, false, true, nullptr);
        Ref<NSArray> customers = editingContext->objectsWithFetchSpecification(*fetchSpecification);
        EXPECT_EQ("Northwind Traders", valuesForKey(*customers, "name"));
        auto orders = ref_cast<NSArray>(customers->objectAtIndex(0)->valueForKey("orders"));
        ASSERT_TRUE(orders);
        EXPECT_EQ("SO-2026-0122", valuesForKey(*orders, "number"));
        auto lineItems = ref_cast<NSArray>(orders->objectAtIndex(0)->valueForKey("lineItems"));
        EXPECT_EQ("Darjeeling tea (1 kg), Chai spice blend, Earl Grey (1 kg)", valuesForKey(*lineItems, "product"));
        // Walking back from a line item must reach the very customer that was fetched, not a
        // second object for the same row.
        EXPECT_EQ(customers->objectAtIndex(0), lineItems->objectAtIndex(0)->valueForKeyPath(*"order.customer"_ns));
    }
    EOModelGroup::setDefaultGroup(previous);
}

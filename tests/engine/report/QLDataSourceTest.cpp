/*
 * Checks data sources: the schema of entities, attributes and relationships they keep, how a key
 * path flattens nested objects into rows, how rows are fetched while a report is filled, and how
 * all of it survives an archive. Most tests share one small sales schema and a matching tree of
 * dictionaries, and compare lists as comma-joined strings. Fetching is tested from inside a report
 * run, by a shape that asks its data source for rows while it is being filled. Class aliases, the
 * undo manager and the list of model groups are shared by the whole program, so tests that touch
 * them must leave them as they found them.
 */
#include "engine/archive/QLArchiving.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/report/QLDataSource.h"

#include "tests/engine/report/ReportTestSupport.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/report/QLDataSourceFlatteningDictionary.h"
#include "engine/report/QLDetailDataSource.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLGroup.h"
#include "engine/report/QLGroupingDictionary.h"
#include "engine/report/QLModelGroup.h"
#include "engine/report/QLRelationship.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestText.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Joins the descriptions of the elements with commas. A nil list gives "(nil)", which keeps it
// apart from an empty one.
std::string joined(const NSArray* strings)
{
    std::string result;
    if (!strings)
        return "(nil)";
    for (const Ref<NSObject>& element : *strings)
        result += (result.empty() ? "" : ",") + std::string(element->description()->UTF8String());
    return result;
}

// The values of the key chain of each row, joined by commas; "-" for nil.
std::string column(const NSArray* rows, const char* chain)
{
    // A missing list is told apart from a row without a value, which gives "-" in its place.
    if (!rows)
        return "(nil)";
    std::string result;
    for (const Ref<NSObject>& row : *rows) {
        Ref<NSObject> value = ql::valueForKeyChain(*row, *text(chain));
        result += (result.empty() ? "" : ",") + (value ? std::string(value->description()->UTF8String()) : "-");
    }
    return result;
}

Ref<QLRelationship> relationship(const char* name, const char* destination, bool toMany)
{
    return QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(text(name), text(destination), toMany);
}

// Customer --orders->> Order --lineItems->> LineItem, Order --customer-> Customer.
Ref<QLDataSource> salesDataSource()
{
    // Order gets relationships but no attribute, which is why it is absent where a test lists the
    // entity names. The relationships of Order are added out of alphabetical order, so the sorting
    // shows.
    auto dataSource = make<QLDataSource>();
    dataSource->addAttributeNamedToEntityNamed(text("name"), text("Customer"));
    dataSource->addAttributeNamedToEntityNamed(text("price"), text("LineItem"));
    dataSource->addRelationshipToEntityNamed(relationship("orders", "Order", true), text("Customer"));
    dataSource->addRelationshipToEntityNamed(relationship("lineItems", "LineItem", true), text("Order"));
    dataSource->addRelationshipToEntityNamed(relationship("customer", "Customer", false), text("Order"));
    return dataSource;
}

// Two customers with two orders of three line items each; prices count up from 1.
Ref<NSArray> customers()
{
    // Builds new objects on each call, so a test that compares identities must hold on to one
    // result. Ann's items cost 1 to 6 and Bob's 7 to 12, while the order numbers start again at 1
    // for each customer.
    auto list = NSMutableArray::array();
    int price = 0;
    for (const char* name : {"Ann", "Bob"}) {
        auto orders = NSMutableArray::array();
        for (int order = 1; order <= 2; ++order) {
            auto items = NSMutableArray::array();
            for (int item = 0; item < 3; ++item)
                items->addObject(dictionaryOf({{"price", NSNumber::numberWithInt(++price)}}));
            orders->addObject(dictionaryOf({{"number", NSNumber::numberWithInt(order)}, {"lineItems", items}}));
        }
        list->addObject(dictionaryOf({{"name", text(name)}, {"orders", orders}}));
    }
    return list;
}

// A shape that fetches its rows through its data source while it is filled.
class FetchingShape : public QLShape {
    QL_OBJECT(FetchingShape, QLShape)
protected:
    FetchingShape() = default;
    FetchingShape(const FetchingShape&) = default;

public:
    Ref<QLDataSource> source;
    Ref<NSString> qualifierText;
    // Gains two entries each time the shape is filled, in the order of the fetches.
    std::vector<Ref<NSArray>> fetched;

    Ref<NSString> qualifier() const override { return qualifierText; }
    // Called by the report run, which is when the run's objects can be fetched. It asks twice, so
    // that a test can also look at a repeated fetch within one run, and then fills as any shape
    // does.
    Ref<QLShape> filledCopy() override
    {
        fetched.push_back(source->fetchObjectsForObjectWithObject(this, nullptr));
        fetched.push_back(source->fetchObjectsForObjectWithObject(this, nullptr));
        return QLShape::filledCopy();
    }
};

// Fills one page holding the shape, with the objects under the shape's name.
void fill(FetchingShape& shape, const char* name, Ref<NSArray> objects)
{
    // The shape's name and the key of the objects must agree, because the fetch looks the rows up
    // by that name. The shape itself goes into the document, not a copy, so the caller finds the
    // results in its own object, which it must already hold by a Ref.
    shape.setName(text(name));
    Quillora::reportWithDocumentInfoObjectsUserInfo(*documentWithPages({pageWithChildren({Ref<QLShape>(&shape)})}),
                                                    dictionaryOf({{name, objects}}), nullptr);
}

// Stands in for the Enterprise Objects qualifier under its class name: "key = 'value'" keeps the
// objects whose key has that value.
class TestQualifier : public NSObject {
    QL_OBJECT(TestQualifier, NSObject)
protected:
    TestQualifier() = default;
    TestQualifier(const TestQualifier&) = default;

public:
    Ref<NSString> key;
    Ref<NSString> value;

    static void setUpClass(Class& record)
    {
        // Takes the format apart by position. In "name = 'Bob'" the first space is at 4, which
        // gives the key "name"; the quotes are at 7 and 11, so the value is the 11 - 7 - 1 = 3
        // characters from 8 on, "Bob". A format without a space or quotes is not handled.
        record.addClassMethod(SEL("qualifierWithQualifierFormat:"), [](std::span<const Value> arguments) {
            std::string format = static_cast<NSString&>(*arguments[0].objectValue()).UTF8String();
            auto qualifier = make<TestQualifier>();
            qualifier->key = NSString::stringWithUTF8String(format.substr(0, format.find(' ')));
            std::size_t open = format.find('\'');
            qualifier->value = NSString::stringWithUTF8String(format.substr(open + 1, format.rfind('\'') - open - 1));
            return Value::ofObject(qualifier);
        });
    }

    // Registers the class under "EOQualifier" while it lives: the tests of one program share
    // the class registry.
    struct Registration {
        Registration()
        {
            registerUnderTheQualifierName();
        }
        // Giving the alias a null class takes the name back, so that the next test does not find
        // this class under it.
        ~Registration() { Class::registerClassAlias("EOQualifier", nullptr); }
        // A copy would take the alias away when it is destroyed, while the first registration
        // still counts on it.
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
    };

    // Sets up both halves of filtering: the class that is looked up by name to make a qualifier,
    // and the NSArray method that applies it.
    static void registerUnderTheQualifierName()
    {
        Class::registerClassAlias("EOQualifier", staticClass());
        SEL selector("filteredArrayUsingQualifier:");
        // The method returns an object and takes one object, as "@" says for both.
        Method method {selector, "@", {"@"}, {}};
        method.invoke = [](NSObject& receiver, std::span<const Value> arguments) {
            // A cast to a reference throws when the argument is of another class, so a qualifier
            // made elsewhere cannot be mistaken for this one.
            auto& qualifier = dynamic_cast<TestQualifier&>(*arguments[0].objectValue());
            auto kept = NSMutableArray::array();
            // Keeps the order of the receiver and leaves it unchanged. When nothing matches, the
            // result is an empty array, not nil.
            for (const Ref<NSObject>& object : dynamic_cast<NSArray&>(receiver))
                if (ql::isEqualObjects(ql::valueForKeyChain(*object, *qualifier.key).get(), qualifier.value.get()))
                    kept->addObject(object);
            return Value::ofObject(kept);
        };
        NSArray::staticClass()->addMethod(selector, std::move(method));
    }
};

// Notes, while an archive is read, which data source the registry gives for "Customer".
class RegistryProbe : public NSObject, public QLArchiving {
    QL_OBJECT(RegistryProbe, NSObject)
protected:
    RegistryProbe() = default;
    RegistryProbe(const RegistryProbe&) = default;

public:
    Ref<QLDataSource> found;
    // Nothing is stored, so whatever a probe holds after a read was found while it was read.
    void writeToArchiver(QLArchiver&) override {}
    void initWithArchiver(QLArchiver&) override {}
    // Looks during the read because the registry's entries are gone once the read is over.
    void awakeFromArchive() override { found = QLDataSource::dataSourceWithEntityNamed(*text("Customer")); }
};

// Archives the object and reads the data back. The result has the base type, so callers narrow it
// with ref_cast and assert on it before use.
Ref<NSObject> roundTrip(NSObject& object)
{
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(&object);
    return QLArchiver::archiver()->readObjectFromData(*data);
}

// Reads an archive written out by hand, for records that today's classes would not write
// themselves. The length leaves out the terminating zero.
Ref<NSObject> readArchiveText(const char* archiveText)
{
    return QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(archiveText, std::strlen(archiveText)));
}

// An entity without a list counts as 0, the same as one with an empty list.
std::size_t relationshipCount(const QLDataSource& dataSource, const char* entity)
{
    Ref<NSArray> list = dataSource.relationshipsForEntityNamed(*text(entity));
    return list ? list->count() : 0;
}

} // namespace

TEST(QLDataSourceTest, AKeyPathNamesItsEntitiesAndLinksTheEndEntityBack)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    // The path is followed through the schema: "orders" leads from Customer to Order and
    // "lineItems" from there to LineItem, which becomes the entity of the data source.
    dataSource->setEntityKeyPath(text("Customer.orders.lineItems"));
    EXPECT_EQ("LineItem", std::string(dataSource->entityName()->UTF8String()));
    EXPECT_EQ("Customer.orders.lineItems", std::string(dataSource->entityKeyPath()->UTF8String()));
    EXPECT_EQ("Customer", std::string(dataSource->entityKeyPathRootEntityName()->UTF8String()));
    EXPECT_EQ("Customer,orders,lineItems", joined(dataSource->entityKeyPathKeys().get()));
    EXPECT_EQ("Customer,Order,LineItem", joined(dataSource->entityKeyPathEntityNames().get()));
    // The first argument is the relationship, the second the entity it starts from. Setting the
    // path gave LineItem a to-one relationship named after each entity before it, which is what
    // lets a row reach its customer.
    Ref<QLRelationship> back = dataSource->relationshipNamedForEntityNamed(*text("Customer"), *text("LineItem"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isToMany());
    EXPECT_EQ("Order", std::string(dataSource->entityNameForKeyChain(*text("Order"))->UTF8String()));
    // The closing "name" is an attribute and leads to no further entity, so the answer stays at
    // Customer.
    EXPECT_EQ("Customer", std::string(dataSource->entityNameForKeyChain(*text("Order.customer.name"))->UTF8String()));
    dataSource->setEntityKeyPath(text("Customer.orders.lineItems"));
    // The two are the links to Customer and to Order.
    EXPECT_EQ(2u, relationshipCount(*dataSource, "LineItem")) << "setting the path again adds nothing";
}

TEST(QLDataSourceTest, WithoutAKeyPathTheEntityIsItsOwnPath)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    dataSource->setEntityName(text("Customer"));
    EXPECT_FALSE(dataSource->hasEntityKeyPath());
    EXPECT_EQ("Customer", std::string(dataSource->entityKeyPath()->UTF8String()));
    EXPECT_EQ("Customer", joined(dataSource->entityKeyPathEntityNames().get()));
    Ref<NSArray> objects = customers();
    // With no path to follow, the very same array comes back, not a copy of it.
    EXPECT_EQ(objects.get(), dataSource->flattenObjects(objects.get()).get());
}

TEST(QLDataSourceTest, SchemaListsStaySortedAndDottedNamesAreFollowed)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    dataSource->addAttributeNamedToEntityNamed(text("city"), text("Customer"));
    dataSource->addAttributeNamedToEntityNamed(text("age"), text("Customer"));
    // They were added as name, city, age.
    EXPECT_EQ("age,city,name", joined(dataSource->attributeNamesForEntityNamed(*text("Customer")).get()));
    // Only entities with attributes are listed; Order has none.
    EXPECT_EQ("Customer,LineItem", joined(dataSource->entityNames().get()));
    EXPECT_EQ("customer,lineItems", column(dataSource->relationshipsForEntityNamed(*text("Order")).get(), "name"));
    // A dotted name is followed step by step from the given entity: "orders" leads to Order, where
    // "lineItems" is looked up. A step that is not found gives nil, as the next lookup shows.
    Ref<QLRelationship> lineItems = dataSource->relationshipNamedForEntityNamed(*text("orders.lineItems"), *text("Customer"));
    ASSERT_TRUE(lineItems);
    EXPECT_EQ("LineItem", std::string(lineItems->destinationEntityName()->UTF8String()));
    EXPECT_FALSE(dataSource->relationshipNamedForEntityNamed(*text("orders.nothing"), *text("Customer")));
    EXPECT_TRUE(dataSource->hasAttributeNameOrRelationshipForEntityNamed(*text("age"), *text("Customer")));
    EXPECT_TRUE(dataSource->hasAttributeNameOrRelationshipForEntityNamed(*lineItems, *text("Order")));
    EXPECT_FALSE(dataSource->hasAttributeNameOrRelationshipForEntityNamed(*text("price"), *text("Customer")));
    EXPECT_FALSE(dataSource->attributeNamesForEntityNamed(*text("Nobody")));
    dataSource->removeEntityNamed(text("Customer"));
    EXPECT_EQ("LineItem", joined(dataSource->entityNames().get()));
}

// An edit must hand the undo manager the message that reverses it. The recorder keeps such
// messages, and the test sends the recorded one back to the data source to see that it restores
// the schema.
TEST(QLDataSourceTest, SchemaEditsRecordTheirInverseForUndo)
{
    struct Recorder final : QLUndoRecorder, QLMessageRecorder {
        QLMessageRecorder* setUndoTarget(NSObject& target) override
        {
            lastTarget = &target;
            // Returns itself, so the message that follows for this target arrives in recordMessage
            // below.
            return this;
        }
        void disableUndoRegistration() override {}
        void enableUndoRegistration() override {}
        void recordMessage(SEL selector, std::span<const Value> arguments) override
        {
            // The arguments are copied, since the span only views values that belong to the
            // caller.
            messages.push_back({selector, std::vector<Value>(arguments.begin(), arguments.end())});
        }
        NSObject* lastTarget = nullptr;
        std::vector<std::pair<SEL, std::vector<Value>>> messages;
    } recorder;
    Ref<QLDataSource> dataSource = salesDataSource();
    // The global points to a local object, so it must be cleared before the test ends. Clearing it
    // before the message is played back also keeps the undoing itself from being recorded.
    ql::undoManager = &recorder;
    dataSource->addAttributeNamedToEntityNamed(text("city"), text("Customer"));
    ql::undoManager = nullptr;
    ASSERT_EQ(1u, recorder.messages.size());
    EXPECT_EQ(dataSource.get(), recorder.lastTarget);
    EXPECT_EQ("removeAttributeNamed:fromEntityNamed:", recorder.messages[0].first.name());
    dataSource->performSelectorWithArguments(recorder.messages[0].first, recorder.messages[0].second);
    EXPECT_EQ("name", joined(dataSource->attributeNamesForEntityNamed(*text("Customer")).get()));
}

TEST(QLDataSourceTest, FlatteningGivesOneRowPerObjectAtTheEndOfThePath)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    dataSource->setEntityKeyPath(text("Customer.orders.lineItems"));
    Ref<NSArray> rows = dataSource->flattenObjects(customers().get());
    // 2 customers with 2 orders of 3 items each give 12 rows, in the order of a walk down the
    // tree.
    ASSERT_EQ(12u, rows->count());
    EXPECT_EQ("1,2,3,4,5,6,7,8,9,10,11,12", column(rows.get(), "price"));
    // A row answers for the item itself, and under the entity names also for the objects it was
    // reached through.
    EXPECT_EQ("Ann,Ann,Ann,Ann,Ann,Ann,Bob,Bob,Bob,Bob,Bob,Bob", column(rows.get(), "Customer.name"));
    EXPECT_EQ("1,1,1,2,2,2,1,1,1,2,2,2", column(rows.get(), "Order.number"));
    // The order is the whole object, not one cut down to this row, so all 3 of its items are
    // counted.
    EXPECT_EQ("3", column(NSArray::arrayWithObject(rows->objectAtIndex(0)).get(), "Order.lineItems.count"));
    auto& row = static_cast<QLDataSourceFlatteningDictionary&>(*rows->objectAtIndex(0));
    // The dictionary access and the key chain must lead to the same customer object.
    EXPECT_EQ(row.objectForKey("Customer").get(), ql::valueForKeyChain(row, *text("Customer")).get());
    EXPECT_TRUE(row.description()->hasPrefix(*text("QLDataSourceFlatteningDictionary <0x")));
}

TEST(QLDataSourceTest, FlatteningIsDecidedByThePathNotByTheLengthsOfTheNames)
{
    auto dataSource = make<QLDataSource>();
    // The end entity's name is exactly as long as the path.
    dataSource->addRelationshipToEntityNamed(relationship("items", "ShopItem10", true), text("Shop"));
    dataSource->setEntityKeyPath(text("Shop.items"));
    // Guards the premise: "ShopItem10" and "Shop.items" both have 10 characters. If either name is
    // edited the test would no longer show anything.
    ASSERT_EQ(dataSource->entityName()->length(), dataSource->entityKeyPath()->length());
    auto shop = dictionaryOf({{"items", NSArray::arrayWithObjects({text("a"), text("b")})}});
    Ref<NSArray> rows = dataSource->flattenObjects(NSArray::arrayWithObject(shop).get());
    ASSERT_EQ(2u, rows->count());
    EXPECT_EQ(shop.get(), ql::valueForKeyChain(*rows->objectAtIndex(1), *text("Shop")).get());
}

// Of the three orders one has a customer with two orders, one lacks the key and one holds NSNull.
// The last two count alike as having no value, so only the first gives rows. It also shows that a
// to-one step is followed when it stands in the middle of a path.
TEST(QLDataSourceTest, AnObjectWithoutAValueOnThePathHasNoRows)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    dataSource->setEntityKeyPath(text("Order.customer.orders"));
    auto ann = dictionaryOf({{"name", text("Ann")}, {"orders", NSArray::arrayWithObjects({text("o1"), text("o2")})}});
    auto orders = NSArray::arrayWithObjects({dictionaryOf({{"customer", ann}}), dictionaryOf({}), dictionaryOf({{"customer", NSNull::null()}})});
    Ref<NSArray> rows = dataSource->flattenObjects(orders.get());
    EXPECT_EQ("Ann,Ann", column(rows.get(), "Customer.name"));
}

TEST(QLDataSourceTest, APathEndingInAToOneRelationshipRaises)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    dataSource->setEntityKeyPath(text("Order.customer"));
    auto orders = NSArray::arrayWithObject(dictionaryOf({{"customer", dictionaryOf({{"name", text("Ann")}})}}));
    EXPECT_RAISES(dataSource->flattenObjects(orders.get()), NSGenericException,
                  "Trying to flatten keyChain that ends in To-One relationship");
}

TEST(QLDataSourceTest, FetchingTakesTheRunsObjectsByTheShapesName)
{
    auto shape = make<FetchingShape>();
    shape->source = salesDataSource();
    shape->source->setEntityKeyPath(text("Customer.orders.lineItems"));
    // "Sales" is no entity of the schema, which shows that the objects are looked up by the
    // shape's name alone and flattened afterwards: 2 customers become 12 rows.
    fill(*shape, "Sales", customers());
    ASSERT_EQ(2u, shape->fetched.size());
    EXPECT_EQ(12u, shape->fetched[0]->count());
    // Without a shape there is no name to look up, and the answer is nil.
    EXPECT_FALSE(shape->source->fetchObjectsForObjectWithObject(text("not a shape").get(), nullptr));
    EXPECT_FALSE(shape->source->fetchObjectsForObjectWithObject(shape.get(), nullptr)) << "no objects outside a run";
}

TEST(QLDataSourceTest, AQualifierWithoutTheProgramsQualifierClassFiltersThroughTheEnginesModule)
{
    // This program registers no Enterprise-Objects classes, as a host built against the
    // installed engine: the engine loads its module of them from beside itself.
    ASSERT_EQ(nullptr, NSClassFromString("EOQualifier"));
    auto shape = make<FetchingShape>();
    shape->source = salesDataSource();
    shape->qualifierText = text("name = 'Ann'");
    // Must exist before the runs, to catch what they log.
    NSLogCapture log;
    fill(*shape, "Customers", customers());
    // The first run has the class loaded; the second finds it already there. Each adds two
    // fetches, so entry 0 comes from the first run and entry 3 from the second.
    fill(*shape, "Customers", customers());
    ASSERT_EQ(4u, shape->fetched.size());
    EXPECT_EQ("Ann", column(shape->fetched[0].get(), "name"));
    EXPECT_EQ("Ann", column(shape->fetched[3].get(), "name"));
    EXPECT_TRUE(NSClassFromString("EOQualifier"));
    EXPECT_EQ(0u, log.lines().size()) << log.text();
}

TEST(QLDataSourceTest, ATableBoundToADatabaseModelThatGetsNoRowsIsAnError)
{
    auto shape = make<FetchingShape>();
    auto source = make<QLEOFDataSource>();
    source->setEntityName(text("Customer"));
    source->setModelPath(text("Sales.eomodeld"));
    shape->source = source;
    shape->setName(text("Customers"));
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({Ref<QLShape>(shape)})});
    // The objects are given under "Other", so the table named "Customers" finds none. With a model
    // path set this raises instead of leaving the table empty.
    EXPECT_RAISES(Quillora::reportWithDocumentInfoObjectsUserInfo(*document, dictionaryOf({{"Other", customers()}}), nullptr),
                  NSGenericException,
                  "The template: the table Customers cannot get its rows: it reads the entity Customer of the database model "
                  "Sales.eomodeld, and the program gave no rows for it");
    // Given rows, it reads them as any data source.
    fill(*shape, "Customers", customers());
    EXPECT_EQ("Ann,Bob", column(shape->fetched.back().get(), "name"));
}

TEST(QLDataSourceTest, AQualifierFiltersThroughTheClassNamedEOQualifier)
{
    // Has to live through the run, because the class is looked up by its name while the shape is
    // filled.
    TestQualifier::Registration registration;
    auto shape = make<FetchingShape>();
    shape->source = salesDataSource();
    shape->qualifierText = text("name = 'Bob'");
    NSLogCapture log;
    fill(*shape, "Customers", customers());
    EXPECT_EQ("Bob", column(shape->fetched[0].get(), "name"));
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST(QLDetailDataSourceTest, FetchesAlongTheRelationshipAndThroughAGroupingRowsDefault)
{
    Ref<QLDataSource> master = salesDataSource();
    master->setEntityName(text("Customer"));
    auto detail = make<QLDetailDataSource>();
    detail->setDataSource(master);
    // Taken from the master's schema, where "orders" leads to Order, so Order becomes the entity
    // of the detail.
    detail->setRelationship(master->relationshipNamedForEntityNamed(*text("orders"), *text("Customer")));
    EXPECT_EQ("Order", std::string(detail->entityName()->UTF8String()));
    EXPECT_EQ("LineItem", std::string(detail->entityNameForKeyChain(*text("lineItems"))->UTF8String()));
    EXPECT_EQ("Order", std::string(detail->entityNameForKeyChain(*NSString::string())->UTF8String()));
    EXPECT_EQ("customer,lineItems", column(detail->relationshipsForEntityNamed(*text("Order")).get(), "name"));
    detail->addAttributeNamedToEntityNamed(text("date"), text("Order"));
    // The attribute was added through the detail but is found in the master, which holds the
    // schema for both.
    EXPECT_EQ("date", joined(master->attributeNamesForEntityNamed(*text("Order")).get()));

    // The reference keeps the customer alive after the array it came from is gone.
    Ref<NSObject> ann = customers()->objectAtIndex(0);
    EXPECT_EQ("1,2", column(detail->fetchObjectsForObjectWithObject(nullptr, ann.get()).get(), "number"));
    // A row of a table grouped over a to-many key keeps the customer under "default".
    auto row = make<QLGroupingDictionary>();
    row->setObjectForKey(ann, "default");
    // A decoy: were the key read from the row itself, the result would be "x" and not the
    // customer's orders.
    row->setObjectForKey(text("x"), "orders");
    EXPECT_EQ("1,2", column(detail->fetchObjectsForObjectWithObject(nullptr, row.get()).get(), "number"));
    EXPECT_FALSE(detail->fetchObjectsForObjectWithObject(nullptr, nullptr));
}

TEST(QLDetailDataSourceTest, ADataSourceCannotBeItsOwnMaster)
{
    auto first = make<QLDetailDataSource>();
    auto second = make<QLDetailDataSource>();
    second->setDataSource(first);
    // The loop has two members: second already has first as its master. Comparing a data source
    // with itself alone would miss it, so the chain of masters has to be followed.
    EXPECT_RAISES(first->setDataSource(second), NSInvalidArgumentException,
                  "A detail data source cannot be its own master");
    EXPECT_RAISES(first->setDataSource(first), NSInvalidArgumentException);
}

TEST(QLDataSourceArchiveTest, RoundTripKeepsSchemaPathAndClass)
{
    Ref<QLDataSource> master = salesDataSource();
    master->setEntityKeyPath(text("Customer.orders.lineItems"));
    auto detail = make<QLDetailDataSource>();
    detail->setDataSource(master);
    // This relationship is not in the master's schema, so it can come back only if the detail
    // archives it itself.
    detail->setRelationship(relationship("parts", "Part", true));
    auto read = ref_cast<QLDetailDataSource>(roundTrip(*detail));
    ASSERT_TRUE(read);
    EXPECT_EQ("Part", std::string(read->entityName()->UTF8String()));
    EXPECT_TRUE(read->relationship()->isToMany());
    const QLDataSource& readMaster = *read->dataSource();
    // The class is compared exactly, because some records are read as QLEOFDataSource instead.
    EXPECT_EQ(QLDataSource::staticClass(), readMaster.classObject());
    EXPECT_EQ("LineItem", std::string(readMaster.entityName()->UTF8String()));
    EXPECT_EQ("Customer,Order,LineItem", joined(readMaster.entityKeyPathEntityNames().get()));
    EXPECT_EQ("name", joined(readMaster.attributeNamesForEntityNamed(*text("Customer")).get()));
    // The links made by the key path are there after the read, and flattening works with them at
    // once.
    EXPECT_EQ("Customer,Order", column(readMaster.relationshipsForEntityNamed(*text("LineItem")).get(), "name"));
    EXPECT_EQ(12u, readMaster.flattenObjects(customers().get())->count());
}

// Reading a path and its links must not add the links a second time. After three rounds LineItem
// still has Customer and Order, and Order its own customer and lineItems.
TEST(QLDataSourceArchiveTest, ReadingAndSavingAgainAndAgainAddsNoRelationships)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    dataSource->setEntityKeyPath(text("Customer.orders.lineItems"));
    for (int round = 0; round < 3; ++round)
        dataSource = ref_cast<QLDataSource>(roundTrip(*dataSource));
    EXPECT_EQ(2u, relationshipCount(*dataSource, "LineItem"));
    EXPECT_EQ(2u, relationshipCount(*dataSource, "Order"));
}

// A version 1 record and one without a version are read as QLEOFDataSource, whichever class they
// name. Items 0 and 1 have different ids but the same content, and item 2 is a string in place of
// a relationship, so a single relationship is left of the three.
TEST(QLDataSourceArchiveTest, OldRecordsReadAsEOFDataSources)
{
    Ref<NSObject> read = readArchiveText(
        "{Root = {Class = QLDetailDataSource; Id = 1; Vers = 1; EntityName = Customer;"
        " Relationships = {Class = NSDictionary; Id = 2; Key0 = Customer; Val0 = {Class = NSArray; Id = 3;"
        " Item0 = {Class = QLRelationship; Id = 4; Name = orders; DestinationEntityName = Order; IsToMany = YES;};"
        " Item1 = {Class = QLRelationship; Id = 5; Name = orders; DestinationEntityName = Order; IsToMany = YES;};"
        " Item2 = notARelationship;};};}; version = 1;}");
    auto dataSource = ref_cast<QLEOFDataSource>(read);
    ASSERT_TRUE(dataSource) << (read ? read->className()->UTF8String() : "nil");
    EXPECT_EQ("Customer", std::string(dataSource->entityName()->UTF8String()));
    EXPECT_EQ(1u, relationshipCount(*dataSource, "Customer")) << "a relationship stored twice is kept once";
    auto unversioned = ref_cast<QLEOFDataSource>(readArchiveText("{Root = {Class = QLDataSource; Id = 1; EntityName = A;}; version = 1;}"));
    EXPECT_TRUE(unversioned);
}

TEST(QLDataSourceArchiveTest, TheRegistryServesOneReadOnly)
{
    auto first = make<QLDataSource>();
    first->setEntityName(text("Customer"));
    auto second = make<QLDataSource>();
    second->setEntityName(text("Customer"));
    // The probe's class belongs to this test, so the archiver has to be told of it before it reads
    // one.
    QLArchiver::registerArchivableClass(RegistryProbe::staticClass());
    // The probe stands last and both data sources have the same entity name, so what it finds
    // tells which of the two the registry holds.
    auto archived = NSArray::arrayWithObjects({first, second, make<RegistryProbe>()});
    auto read = ref_cast<NSArray>(roundTrip(*archived));
    ASSERT_TRUE(read);
    auto& probe = static_cast<RegistryProbe&>(*read->objectAtIndex(2));
    EXPECT_EQ(read->objectAtIndex(1).get(), probe.found.get()) << "the last one read wins";
    EXPECT_FALSE(QLDataSource::dataSourceWithEntityNamed(*text("Customer"))) << "nothing stays after the read";

    // An archive with only a probe: were entries left from the read before, the probe would find
    // them.
    auto other = ref_cast<NSArray>(roundTrip(*NSArray::arrayWithObject(make<RegistryProbe>())));
    EXPECT_FALSE(static_cast<RegistryProbe&>(*other->objectAtIndex(0)).found) << "another template sees none of it";
}

TEST(QLDataSourceArchiveTest, AnArchivedMasterLoopIsRefused)
{
    // The inner record gives 1 as its data source, the id of the root, so the root would be the
    // master of its own master. Such a loop in an archive raises as an archive error, not as the
    // invalid argument that setDataSource raises.
    EXPECT_RAISES(readArchiveText("{Root = {Class = QLDetailDataSource; Id = 1; Vers = 2;"
                                  " DataSource = {Class = QLDetailDataSource; Id = 2; Vers = 2; DataSource = 1;};}; version = 1;}"),
                  NSGenericException, "Archive (data): a detail data source is its own master");
}

TEST(QLEOFDataSourceTest, ModelPathAndGroupSurviveTheArchive)
{
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setEntityName(text("Movie"));
    dataSource->setModelPath(text("/models/Movies.eomodeld"));
    Ref<QLModelGroup> group = dataSource->modelGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ("/models/Movies.eomodeld", joined(group->modelPaths().get()));
    // With false nothing is created, so the same pointer shows that setting the path had already
    // listed the group.
    EXPECT_EQ(group.get(), QLModelGroup::qlmodelGroupForModelPathCreateIfAbsent(*text("/models/Movies.eomodeld"), false).get());
    auto read = ref_cast<QLEOFDataSource>(roundTrip(*dataSource));
    ASSERT_TRUE(read);
    EXPECT_EQ("/models/Movies.eomodeld", std::string(read->modelPath()->UTF8String()));
    ASSERT_TRUE(read->modelGroup());
    EXPECT_NE(group.get(), read->modelGroup().get()) << "a group read from an archive is not listed";
    EXPECT_EQ("/models/Movies.eomodeld", joined(read->modelGroup()->modelPaths().get()));
    // Only the first group is counted. The number also relies on earlier tests having let go of
    // their groups.
    EXPECT_EQ(1u, QLModelGroup::allInstances()->count());
}

TEST(QLEOFDataSourceTest, FollowsItsGroupsNotifications)
{
    auto dataSource = make<QLEOFDataSource>();
    dataSource->setModelPath(text("/old/M.eomodeld"));
    Ref<QLModelGroup> group = dataSource->modelGroup();
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    // The old path is not the one this data source has, so the message leaves it unchanged
    // although it comes from its group.
    center->postNotificationName(text(ModelPathChangedNotification), group,
                                 dictionaryOf({{"OldPath", text("/elsewhere/M.eomodeld")}, {"NewPath", text("/x")}}));
    EXPECT_EQ("/old/M.eomodeld", std::string(dataSource->modelPath()->UTF8String()));
    // Now the old path matches, and the new one is taken over.
    center->postNotificationName(text(ModelPathChangedNotification), group,
                                 dictionaryOf({{"OldPath", text("/old/M.eomodeld")}, {"NewPath", text("/new/M.eomodeld")}}));
    EXPECT_EQ("/new/M.eomodeld", std::string(dataSource->modelPath()->UTF8String()));
    auto replacement = make<QLModelGroup>();
    // Tells those who use the old group to change to the replacement.
    center->postNotificationName(text(DuplicateQLModelGroupFoundNotification), group,
                                 dictionaryOf({{"OldModelGroup", group}, {"NewModelGroup", replacement}}));
    EXPECT_EQ(replacement.get(), dataSource->modelGroup().get());
}

TEST(QLModelGroupTest, AGroupLeavesTheListWithItsLastOwner)
{
    // Holds only if no earlier test still owns a group.
    EXPECT_EQ(0u, QLModelGroup::allInstances()->count());
    {
        // The list does not own its groups: this reference is the only owner, and the end of the
        // block removes the group from the list. Asking again for the same path gives the same
        // group and not a second entry.
        Ref<QLModelGroup> group = QLModelGroup::qlmodelGroupForModelPath(*text("/m/A.eomodeld"));
        EXPECT_EQ(group.get(), QLModelGroup::qlmodelGroupForModelPath(*text("/m/A.eomodeld")).get());
        EXPECT_EQ(1u, QLModelGroup::allInstances()->count());
        EXPECT_TRUE(group->tryToFindModelPath());
    }
    EXPECT_EQ(0u, QLModelGroup::allInstances()->count());
    // Looks without creating; the default would make a new group here and hide that the old one is
    // gone.
    EXPECT_FALSE(QLModelGroup::qlmodelGroupForModelPathCreateIfAbsent(*text("/m/A.eomodeld"), false));
}

TEST(QLDataSourceTest, CopiesOwnTheirSchemaLists)
{
    Ref<QLDataSource> dataSource = salesDataSource();
    auto copy = ref_cast<QLDataSource>(dataSource->copy());
    ASSERT_TRUE(copy);
    // Both kinds of list are changed in the copy, since sharing either would show in the original:
    // it must keep its one attribute and its one relationship.
    copy->addAttributeNamedToEntityNamed(text("city"), text("Customer"));
    copy->addRelationshipToEntityNamed(relationship("returns", "Order", true), text("Customer"));
    EXPECT_EQ("name", joined(dataSource->attributeNamesForEntityNamed(*text("Customer")).get()));
    EXPECT_EQ(1u, relationshipCount(*dataSource, "Customer"));
    auto detail = make<QLDetailDataSource>();
    detail->setDataSource(dataSource);
    EXPECT_TRUE(ref_cast<QLDetailDataSource>(detail->copy()));
}

// Archives name the class of each record as text, so a class can be read back only if its name
// leads to it.
TEST(QLDataSourceArchiveTest, EveryDataSourceClassIsFoundByName)
{
    for (const char* name : {"QLDataSource", "QLDetailDataSource", "QLEOFDataSource", "QLModelGroup", "QLRelationship",
                             "QLGroup", "QLGroupingDictionary", "QLDataSourceFlatteningDictionary"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(NSClassFromString(name));
        EXPECT_EQ(name, NSClassFromString(name)->name());
    }
    EXPECT_TRUE(QLArchiver::isArchivableClass(QLModelGroup::staticClass()));
}

/*
 * Tests how data sources read their schema from model files, how a missing model or entity is
 * searched for with the user's help, and how preview rows are fetched in batches. Models are real
 * folders with SQLite databases in the fixture folder, and ScriptedPanels answers the alerts and
 * open panels. Reading the schema is what sets off a search, so answers and notification observers
 * must be in place before the read. Lists are flattened to one line, which checks content and
 * order together.
 */
#include "designer/data/QLEOFDataSource+Quillora.h"
#include "designer/data/QLModelGroup+Quillora.h"

#include "tests/designer/DesignerFixture.h"
#include "tests/designer/data/DataTestSupport.h"

#include "engine/model/QLTable.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLModelGroup.h"
#include "engine/report/QLRelationship.h"

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"

#include <filesystem>
#include <fstream>

namespace {

// Keeps the array's order and gives an empty string for a null array. The elements must be
// NSString objects, since the cast is not checked.
std::string joined(const NSArray* strings)
{
    std::string line;
    if (strings)
        for (const Ref<NSObject>& string : *strings)
            line += (line.empty() ? "" : ", ") + static_cast<NSString&>(*string).UTF8String();
    return line;
}

// Gives lines such as "customer->Customer, invoices->Invoice*", where "*" marks a to-many
// relationship. The elements must be QLRelationship objects.
std::string relationshipsLine(const NSArray* relationships)
{
    std::string line;
    if (relationships)
        for (const Ref<NSObject>& object : *relationships) {
            auto& relationship = static_cast<QLRelationship&>(*object);
            line += (line.empty() ? "" : ", ") + relationship.name()->UTF8String() + "->"
                + relationship.destinationEntityName()->UTF8String() + (relationship.isToMany() ? "*" : "");
        }
    return line;
}

class ModelAccessTest : public DesignerTest {
protected:
    // A data source on the model, in a group of its own.
    static Ref<QLEOFDataSource> dataSourceForModel(const std::string& path, const char* entityName)
    {
        auto dataSource = make<QLEOFDataSource>();
        dataSource->setModelPath(text(path));
        dataSource->setEntityName(text(entityName));
        return dataSource;
    }

    // A table over the ledger's entries with the qualifier, for the preview fetch.
    static Ref<QLTable> ledgerTable(const char* qualifier = nullptr)
    {
        auto table = make<QLTable>();
        table->setName(text("Entry"));
        if (qualifier)
            table->setQualifier(text(qualifier));
        table->setUseQualifierOnlyInLayoutApp(false);
        return table;
    }

    // Joins the alerts in the order shown as "title: message", with " | " between them, so one
    // comparison covers number, order and wording.
    static std::string alertMessages(const ScriptedPanels& panels)
    {
        std::string line;
        for (const AlertPanelRequest& alert : panels.alerts())
            line += (line.empty() ? "" : " | ") + alert.title + ": " + alert.message;
        return line;
    }
};

} // namespace

TEST_F(ModelAccessTest, TheSchemaComesFromTheModelMergedWithTheNamesAddedByHand)
{
    Ref<QLEOFDataSource> dataSource = dataSourceForModel(copySalesModel(folder()), "Order");
    // A hand-added entity that the model also has is listed once.
    dataSource->addEntityNamed(text("Order"));
    dataSource->addEntityNamed(text("Invoice"));
    dataSource->addAttributeNamedToEntityNamed(text("discount"), text("Order"));
    dataSource->addRelationshipToEntityNamed(
        QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(text("invoices"), text("Invoice"), true), text("Order"));
    // The merged list is sorted by name and not split by origin: Invoice, added by hand, stands
    // between two entities of the model.
    EXPECT_EQ("Customer, Invoice, LineItem, Order", joined(dataSource->entityNames().get()));
    // The added attribute takes its alphabetical place before those of the model.
    EXPECT_EQ("discount, number, orderDate, status", joined(dataSource->attributeNamesForEntityNamed(*text("Order")).get()));
    EXPECT_EQ("customer->Customer, invoices->Invoice*, lineItems->LineItem*",
              relationshipsLine(dataSource->relationshipsForEntityNamed(*text("Order")).get()));
    // An entity the model lacks has the hand-added names only.
    EXPECT_EQ("", joined(dataSource->attributeNamesForEntityNamed(*text("Invoice")).get()));
    // The key path follows the model's relationships.
    dataSource->setEntityKeyPath(text("Customer.orders.lineItems"));
    // The path is walked from Customer through orders to Order and through lineItems to LineItem,
    // and the entity name becomes that of the last stop.
    EXPECT_EQ("LineItem", dataSource->entityName()->UTF8String());
    // This returns the model's own entity, so its external name, the database table, can be read
    // as well.
    Ref<EOEntity> entity = ql::entityNamed(*dataSource, *text("Customer"));
    ASSERT_TRUE(entity);
    EXPECT_EQ("CUSTOMER", entity->externalName()->UTF8String());
    // Only names held by the data source or its group count as found.
    EXPECT_TRUE(dataSource->hasAttributeNameOrRelationshipForEntityNamed(*text("discount"), *text("Order")));
    // The attribute number was listed above, yet it comes from the model file alone, so this query
    // does not find it.
    EXPECT_FALSE(dataSource->hasAttributeNameOrRelationshipForEntityNamed(*text("number"), *text("Order")));
    // The model was where its path said, so there was nothing to ask.
    EXPECT_TRUE(panels->alerts().empty());
}

TEST_F(ModelAccessTest, AMovedModelIsAskedForAndItsNewPathAdoptedByTheDataSources)
{
    std::string moved = copySalesModel(folder());
    // Nothing is created at this path, so the model cannot be found there. The search has to start
    // from the recorded name and folder.
    std::string old = folder() + "/Old/Sales.eomodeld";
    Ref<QLEOFDataSource> dataSource = dataSourceForModel(old, "Order");
    // Taken now because the observer below listens only to notifications sent by this group.
    Ref<QLModelGroup> group = dataSource->modelGroup();
    std::vector<std::string> posted;
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    auto observer = make<NSObject>();
    // Registered before the read that posts the notification, and removed again right after it,
    // since the handler writes to a local vector.
    center->addObserver(
        observer.get(),
        [&posted](NSNotification& notification) {
            const Ref<NSDictionary>& info = notification.userInfo();
            posted.push_back(ref_cast<NSString>(info->objectForKey("OldPath"))->UTF8String() + " -> "
                             + ref_cast<NSString>(info->objectForKey("NewPath"))->UTF8String());
        },
        text(ModelPathChangedNotification).get(), group.get());
    // The user finds the model's index file: the folder is what is recorded.
    panels->answerAlert(NSAlertDefaultReturn);
    panels->answerFilePanel({NSOKButton, {moved + "/index.eomodeld"}});
    // This read starts the whole exchange: the alert, the open panel, the change of path and
    // finally the names from the model that was found.
    EXPECT_EQ("Customer, LineItem, Order", joined(dataSource->entityNames().get()));
    center->removeObserver(observer.get());
    EXPECT_EQ("Model File Not Found!: The model file Sales was not found. Would you like to try to locate it?",
              alertMessages(*panels));
    ASSERT_EQ(1u, panels->filePanels().size());
    const FilePanelRequest& open = panels->filePanels()[0];
    EXPECT_EQ("Find Missing EOModel", open.title);
    // The panel is pointed at the parent of the recorded path, even though that folder does not
    // exist.
    EXPECT_EQ(folder() + "/Old", open.directory);
    EXPECT_EQ("Sales.eomodeld", open.file);
    EXPECT_EQ(std::vector<std::string>{"eomodeld"}, open.types);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(old + " -> " + moved, posted[0]);
    EXPECT_EQ(moved, dataSource->modelPath()->UTF8String());
    // One path remains: the new one replaced the old instead of being added to it.
    EXPECT_EQ(moved, joined(group->modelPaths().get()));
    EXPECT_TRUE(panels->allAnswersUsed());
}

TEST_F(ModelAccessTest, AGroupWhoseUserDeclinedStopsAsking)
{
    Ref<QLEOFDataSource> dataSource = dataSourceForModel(folder() + "/Gone.eomodeld", "Order");
    // Added by hand, so there is still a name to list when the model cannot be read.
    dataSource->addEntityNamed(text("Order"));
    // One answer is queued for two reads. The second read must get by without an alert.
    panels->answerAlert(NSAlertAlternateReturn);
    EXPECT_EQ("Order", joined(dataSource->entityNames().get()));
    EXPECT_EQ("Order", joined(dataSource->entityNames().get()));
    EXPECT_EQ(1u, panels->alerts().size());
    // The refusal is remembered by the group, not by the data source that asked, so it covers
    // whichever data sources share the group.
    EXPECT_FALSE(dataSource->modelGroup()->tryToFindModelPath());
    EXPECT_TRUE(panels->filePanels().empty());
}

TEST_F(ModelAccessTest, AMissingDestinationIsFoundInTheGroupsOtherModelOrInOneTheUserChooses)
{
    std::string sales = copySalesModel(folder());
    // A second model whose entity leads to the sales model's Customer.
    std::string notes = folder() + "/Notes.eomodeld";
    std::filesystem::create_directories(notes);
    // The index lists Note alone. The relationship written below leads to Customer, an entity this
    // model does not have, which is what forces the search.
    std::ofstream(notes + "/index.eomodeld") << "{ name = Notes; connectionDictionary = { databaseFile = Notes.sqlite; };"
                                                " entities = ( { name = Note; } ); }";
    std::ofstream(notes + "/Note.plist")
        << "{ name = Note; externalName = NOTE; attributes = ( { name = noteID; columnName = NOTE_ID;"
           " valueClassName = NSNumber; externalType = INTEGER; }, { name = customerID; columnName = CUSTOMER_ID;"
           " valueClassName = NSNumber; externalType = INTEGER; } ); primaryKeyAttributes = ( noteID );"
           " classProperties = ( customer ); relationships = ( { name = customer; destination = Customer; isToMany = N;"
           " joins = ( { sourceAttribute = customerID; destinationAttribute = customerID; } ); } ); }";
    Ref<QLEOFDataSource> dataSource = dataSourceForModel(notes, "Note");
    Ref<QLModelGroup> group = dataSource->modelGroup();
    // Not in the group yet: the user is asked, declines a model without it, then finds it.
    Ref<QLModelGroup> salesGroup = QLModelGroup::qlmodelGroupForModelPath(*text(sales));
    bool merged = false;
    auto observer = make<NSObject>();
    NSNotificationCenter::defaultCenter()->addObserver(
        observer.get(),
        [&](NSNotification& notification) {
            // Compares the objects themselves: the sales group is the one given up and the data
            // source's group the one that stays.
            merged = notification.userInfo()->objectForKey("OldModelGroup").get() == salesGroup.get()
                && notification.userInfo()->objectForKey("NewModelGroup").get() == group.get();
        },
        text(DuplicateQLModelGroupFoundNotification).get(), group.get());
    // The script follows the dialog: agree to look, choose Notes, which has no Customer, agree to
    // try again, agree to look once more, then choose the index file of the sales model. That
    // makes three alerts and two open panels.
    panels->answerAlert(NSAlertDefaultReturn);
    panels->answerFilePanel({NSOKButton, {notes}});
    panels->answerAlert(NSAlertDefaultReturn);
    panels->answerAlert(NSAlertDefaultReturn);
    panels->answerFilePanel({NSOKButton, {sales + "/index.eomodeld"}});
    EXPECT_EQ("customer->Customer", relationshipsLine(dataSource->relationshipsForEntityNamed(*text("Note")).get()));
    NSNotificationCenter::defaultCenter()->removeObserver(observer.get());
    EXPECT_EQ("EOEntity Not Found!: The EOEntity Customer was not found. Would you like to try to find the model file that "
              "contains it? | Not Found: The specified entity, Customer, was not present in that model. Try again? | "
              "EOEntity Not Found!: The EOEntity Customer was not found. Would you like to try to find the model file that "
              "contains it?",
              alertMessages(*panels));
    ASSERT_EQ(2u, panels->filePanels().size());
    EXPECT_EQ("Select Model for Customer", panels->filePanels()[0].title);
    EXPECT_TRUE(merged);
    // The surviving group holds both paths, its own first and the adopted one after it.
    EXPECT_EQ(notes + ", " + sales, joined(group->modelPaths().get()));
    EXPECT_TRUE(panels->allAnswersUsed());
    // Now both files are the group's: the destination is found without asking.
    Ref<QLEOFDataSource> second = dataSourceForModel(notes, "Note");
    // The helper gives the data source a group that knows only Notes, so it has to be moved into
    // the merged group before the read.
    second->setModelGroup(group);
    EXPECT_EQ("customer->Customer", relationshipsLine(second->relationshipsForEntityNamed(*text("Note")).get()));
    // The count is still that of the first search, so the second data source asked nothing.
    EXPECT_EQ(3u, panels->alerts().size());
}

TEST_F(ModelAccessTest, ThePreviewFetchAsksAtEachLimitWhileRowsAreLeft)
{
    // With steps of 100, 250 rows make two full batches and a remainder of 50, enough to stop at
    // either limit or to run to the end.
    std::string model = writeLedgerModel(folder(), 250);
    struct Row {
        const char* name;
        std::vector<int> answers;
        std::size_t rows;
        std::vector<int> askedAt;
    };
    // Cancel at the first question keeps 100 rows. OK and then Cancel asks at 100 and 200 and
    // keeps 200. Fetch All at 100 brings the remaining 150 without asking at 200.
    const Row rows[] = {
        {"Cancel keeps what was fetched", {NSAlertAlternateReturn}, 100, {100}},
        {"OK goes on to the next limit", {NSAlertDefaultReturn, NSAlertAlternateReturn}, 200, {100, 200}},
        {"Fetch All asks no more", {NSAlertOtherReturn}, 250, {100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new set of panels for each row starts with no alerts and no answers, so the counts
        // below belong to this row alone. The server owns the object; the fixture's pointer must
        // be moved to it before answers are queued.
        panels = &WindowServer::sharedServer().installPanels(std::make_unique<ScriptedPanels>());
        for (int answer : row.answers)
            panels->answerAlert(answer);
        Ref<QLEOFDataSource> dataSource = dataSourceForModel(model, "Entry");
        Ref<NSArray> objects = ql::previewObjectsForShape(*dataSource, *ledgerTable());
        ASSERT_TRUE(objects);
        EXPECT_EQ(row.rows, objects->count());
        ASSERT_EQ(row.askedAt.size(), panels->alerts().size());
        for (std::size_t index = 0; index < row.askedAt.size(); ++index) {
            const AlertPanelRequest& alert = panels->alerts()[index];
            EXPECT_EQ("Alert", alert.title);
            // The first number is the running total, while the step offered stays at 100.
            EXPECT_EQ("Fetched " + std::to_string(row.askedAt[index]) + " rows.  More rows left to fetch.  Fetch next 100 rows?",
                      alert.message);
            EXPECT_EQ("OK", alert.defaultButton);
            EXPECT_EQ("Cancel", alert.alternateButton);
            EXPECT_EQ("Fetch All", alert.otherButton);
        }
    }
}

TEST_F(ModelAccessTest, TheLimitIsTheUserDefaultAndAFetchEndingAtItAsksNothing)
{
    struct Row {
        const char* limit;
        int count;
        std::size_t alerts;
    };
    // Unset, 0 and below mean 100; exactly the limit leaves no row to ask about.
    const Row rows[] = {{nullptr, 100, 0}, {"0", 101, 1}, {"-5", 101, 1}, {"40", 80, 1}, {"40", 81, 2}};
    // With a limit of 40, 80 rows bring one question, at 40, and end exactly at the second limit.
    // One row more, 81, brings a second question at 80. With 0 or -5 the limit is 100, so 101 rows
    // ask once.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.limit ? row.limit : "unset") + " " + std::to_string(row.count));
        // The earlier database has to go, because creating the table ENTRY a second time would
        // fail.
        std::filesystem::remove_all(folder() + "/Ledger.eomodeld");
        std::string model = writeLedgerModel(folder(), row.count);
        NSUserDefaults::resetStandardUserDefaults();
        // The limit is stored as a string object, so the code that reads it has to turn "40" or
        // "-5" into a number. A null limit leaves the key alone.
        if (row.limit)
            NSUserDefaults::standardUserDefaults()->setObjectForKey(text(row.limit), "DefaultFetchLimit");
        panels = &WindowServer::sharedServer().installPanels(std::make_unique<ScriptedPanels>());
        // One OK for each expected question, so the fetch runs to the last row and the row count
        // below is the full one.
        for (std::size_t answer = 0; answer < row.alerts; ++answer)
            panels->answerAlert(NSAlertDefaultReturn);
        Ref<NSArray> objects = ql::previewObjectsForShape(*dataSourceForModel(model, "Entry"), *ledgerTable());
        ASSERT_TRUE(objects);
        EXPECT_EQ(static_cast<std::size_t>(row.count), objects->count());
        EXPECT_EQ(row.alerts, panels->alerts().size());
    }
}

TEST_F(ModelAccessTest, QualifiersReachTheDatabaseOnlyParsedAndAnUnparsableOneIsLoggedAndLeftOut)
{
    std::string model = writeLedgerModel(folder(), 30);
    struct Row {
        const char* qualifier;
        std::size_t rows;
        std::size_t logged;
    };
    // Amounts run from 10 to 300 in steps of 10, so "amount > 250" matches 260 to 300, five rows.
    // A qualifier that cannot be parsed is dropped, which returns all 30 rows and logs one line.
    // The quoted text in the last row is parsed as a single string value, which no amount equals.
    const Row rows[] = {
        {"amount > 250", 5, 0},
        {"amount >", 30, 1},
        // Text that would end the statement if pasted into SQL is no qualifier.
        {"amount > 0; DROP TABLE ENTRY", 30, 1},
        {"amount = '1 OR 1=1'", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.qualifier);
        // A capture for each row, so that the lines counted below come from this fetch only.
        NSLogCapture log;
        Ref<NSArray> objects = ql::previewObjectsForShape(*dataSourceForModel(model, "Entry"), *ledgerTable(row.qualifier));
        // A null result counts as 0 rows here, and the next check ties null to exactly that case.
        EXPECT_EQ(row.rows, objects ? objects->count() : 0);
        // An empty result is nil.
        EXPECT_EQ(row.rows == 0, !objects);
        ASSERT_EQ(row.logged, log.lines().size()) << log.text();
        if (row.logged) {
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means that the line begins with this text.
            EXPECT_EQ(0u, log.lines()[0].rfind("Illegal Qualifier Format", 0)) << log.lines()[0];
        }
    }
    // Run after all the rows above: a fetch without a qualifier still finds entries, so the table
    // outlived the DROP text.
    EXPECT_TRUE(ql::previewObjectsForShape(*dataSourceForModel(model, "Entry"), *ledgerTable()));
    // An entity the model lacks is an error naming the model.
    try {
        // The call is expected to throw. If it returns, the next line records the failure.
        ql::previewObjectsForShape(*dataSourceForModel(model, "Ghost"), *ledgerTable());
        ADD_FAILURE() << "no error";
    } catch (const NSException& exception) {
        // Only the model's file name is looked for, which leaves the rest of the wording open.
        EXPECT_NE(std::string::npos, exception.reason().find("Ledger.eomodeld")) << exception.reason();
    }
}

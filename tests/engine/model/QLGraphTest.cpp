/*
 * Checks a graph shape together with the two parts made for it, the content that holds the bars
 * and the vertical axis. It covers their defaults, what an archive keeps and drops, undo through
 * the graph's own setters, and what a copy shares. The settings live in the graph and are
 * archived, whereas the paths of the parts are not: after reading, the axis is back on its common
 * default path and the content has none. The undo test installs a recorder after making the graph,
 * so the log holds just the edits.
 */
#include "engine/model/QLGraph.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLGraphContent.h"
#include "engine/model/QLGraphVerticalAxis.h"
#include "engine/model/QLText.h"
#include "engine/report/QLDataSource.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace {

// Reads a graph from the text of its record alone, adding the top dictionary that the archiver
// expects. A test can so leave out keys that a written graph would have.
Ref<QLGraph> graphFromRecordText(std::string_view record)
{
    std::string text = "{ version = 1; Root = " + std::string(record) + "; }";
    Ref<NSDictionary> top = ref_cast<NSDictionary>(NSString::stringWithUTF8String(text)->propertyList());
    return ref_cast<QLGraph>(QLArchiver::archiver()->readObjectFromDictionary(*top));
}

// A single bar, 10 wide and 40 high. It differs from the default axis path, so the archive test
// can tell a dropped path from a kept one.
Ref<QLMutablePath> barPath()
{
    Ref<QLMutablePath> path = QLPath::path();
    path->appendPathWithRect(NSMakeRect(0, 0, 10, 40));
    return path;
}

} // namespace

TEST(QLGraphTest, NewGraphContentAndAxisHaveTheirDefaults)
{
    Ref<QLGraph> graph = make<QLGraph>();
    EXPECT_TRUE(graph->valueKey()->isEqualToString("budget"));
    EXPECT_TRUE(graph->labelKey()->isEqualToString("name"));
    EXPECT_EQ(NSMakeSize(400, 300), graph->size());
    EXPECT_TRUE(graph->drawsFill());
    EXPECT_TRUE(graph->drawsStroke());
    EXPECT_FLOAT_EQ(QLColor::lightGrayColor()->whiteComponent(), graph->color()->whiteComponent());
    EXPECT_FALSE(graph->useQualifierOnlyInLayoutApp());
    EXPECT_FALSE(graph->dataSource());
    EXPECT_EQ(0u, graph->sortOrderings()->count());

    Ref<QLGraphContent> content = make<QLGraphContent>();
    EXPECT_TRUE(content->drawsFill());
    EXPECT_TRUE(content->drawsStroke());
    EXPECT_FLOAT_EQ(QLColor::lightGrayColor()->whiteComponent(), content->color()->whiteComponent());
    EXPECT_FALSE(content->path()) << "no bars before filling";

    Ref<QLGraphVerticalAxis> axis = make<QLGraphVerticalAxis>();
    EXPECT_TRUE(axis->drawsStroke());
    EXPECT_FALSE(axis->drawsFill());
    // Compares references: a new axis uses the common path object itself, not an equal one.
    EXPECT_EQ(QLGraphVerticalAxis::defaultPath(), axis->path());
}

TEST(QLGraphTest, DefaultAxisIsOneLineWithElevenTicksWidenedToTheLeft)
{
    Ref<QLPath> path = QLGraphVerticalAxis::defaultPath();
    EXPECT_EQ(path, QLGraphVerticalAxis::defaultPath()) << "one path for all axes";
    // The bounds begin at x = -30 although the tick checked below ends at -10. One of the two
    // opening moves makes that room without drawing anything.
    EXPECT_EQ(NSMakeRect(-30, 0, 30, 100), path->bounds());
    // Two moves and the line, then a move and a line per tick.
    ASSERT_EQ(3 + 2 * 11, path->elementCount());
    // Room for the three points of a curve element; a line fills just the first.
    NSPoint points[3];
    // 3 + 2 * 11 makes 25 elements, so index 24 is the last one: the line of the eleventh tick, at
    // the top of the axis.
    EXPECT_EQ(QLLineToElement, path->elementTypeAtIndexAssociatedPoints(24, points));
    EXPECT_EQ(NSMakePoint(-10, 100), points[0]);
}

TEST(QLGraphTest, ArchiveRoundTripKeepsEverySettingButNotThePaths)
{
    Ref<QLGraph> graph = make<QLGraph>();
    graph->setName("Departments"_ns);
    graph->setQualifier("budget > 10"_ns);
    graph->setUseQualifierOnlyInLayoutApp(true);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Departments"_ns);
    graph->setDataSource(dataSource);
    graph->setValueKey("cost.total"_ns);
    graph->setLabelKey("title"_ns);
    // The string is filtered out when set, so a single ordering reaches the archive.
    graph->setSortOrderings(NSArray::arrayWithObjects({QLSortOrdering::orderingWithKeyOrdering("cost"_ns, 1), "not an ordering"_ns}));
    Ref<QLGraphVerticalAxis> axis = make<QLGraphVerticalAxis>();
    // Replaces the default path on purpose: if paths were archived, the axis read back would have
    // this bar.
    axis->setPath(barPath());
    Ref<QLGraphContent> content = make<QLGraphContent>();
    content->setPath(barPath());
    // The order fixes the indices used below: text 0, axis 1, content 2.
    graph->setChildren(NSArray::arrayWithObjects({make<QLText>(), axis, content}));

    Ref<NSData> data = QLArchiver::archiver()->dataForObject(graph.get());
    Ref<QLGraph> read = ref_cast<QLGraph>(QLArchiver::archiver()->readObjectFromData(*data));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->name()->isEqualToString("Departments"));
    EXPECT_TRUE(read->storedQualifier()->isEqualToString("budget > 10"));
    // The stored text survives, but qualifier() answers null while the designer-only flag is on.
    // Code that edits or saves the graph needs storedQualifier().
    EXPECT_FALSE(read->qualifier()) << "the qualifier applies only in the designer";
    EXPECT_TRUE(read->useQualifierOnlyInLayoutApp());
    auto* readSource = dynamic_cast<QLDataSource*>(read->dataSource().get());
    ASSERT_TRUE(readSource);
    EXPECT_TRUE(readSource->entityName()->isEqualToString("Departments"));
    EXPECT_TRUE(read->valueKey()->isEqualToString("cost.total"));
    EXPECT_TRUE(read->labelKey()->isEqualToString("title"));
    ASSERT_EQ(1u, read->sortOrderings()->count());
    EXPECT_TRUE(read->sortOrderings()->isEqualToArray(*graph->sortOrderings()));
    ASSERT_EQ(3u, read->childCount());
    auto* readAxis = dynamic_cast<QLGraphVerticalAxis*>(&read->childAtIndex(1));
    auto* readContent = dynamic_cast<QLGraphContent*>(&read->childAtIndex(2));
    ASSERT_TRUE(readAxis && readContent);
    EXPECT_EQ(QLGraphVerticalAxis::defaultPath(), readAxis->path());
    EXPECT_FALSE(readContent->path());
    EXPECT_TRUE(readContent->drawsFill());
}

TEST(QLGraphTest, MissingKeysReadAsNilNotAsTheNewGraphsKeys)
{
    // The constructor sets "budget" and "name", so reading has to clear them when the keys are
    // missing. Otherwise a graph saved without a value key would come back with one.
    Ref<QLGraph> graph = graphFromRecordText("{ Class = QLGraph; Id = 1; Width = 200; Height = 100; }");
    ASSERT_TRUE(graph);
    EXPECT_FALSE(graph->valueKey());
    EXPECT_FALSE(graph->labelKey());
    EXPECT_FALSE(graph->storedQualifier());
    EXPECT_FALSE(graph->useQualifierOnlyInLayoutApp());
    EXPECT_FALSE(graph->dataSource());
    EXPECT_EQ(0u, graph->sortOrderings()->count());
    EXPECT_EQ(200, graph->width());
}

TEST(QLGraphTest, KeySettersAreUndoneThroughTheirOwnMessages)
{
    Ref<QLGraph> graph = make<QLGraph>();
    TestUndoRecorder undo;
    graph->setValueKey("amount"_ns);
    // Clearing a key is recorded like any other change, and the undo brings "name" back.
    graph->setLabelKey(nullptr);
    graph->setQualifier("amount > 0"_ns);
    graph->setUseQualifierOnlyInLayoutApp(true);
    EXPECT_EQ((std::vector<std::string> {"setValueKey:", "setLabelKey:", "setQualifier:", "setUseQualifierOnlyInLayoutApp:"}),
              undo.selectorNames());

    undo.undoAll();
    EXPECT_TRUE(graph->valueKey()->isEqualToString("budget"));
    EXPECT_TRUE(graph->labelKey()->isEqualToString("name"));
    EXPECT_FALSE(graph->storedQualifier());
    EXPECT_FALSE(graph->useQualifierOnlyInLayoutApp());
}

TEST(QLGraphTest, CopiesShareTheKeysAndKeepSortOrderingsOfTheirOwn)
{
    Ref<QLGraph> graph = make<QLGraph>();
    graph->setSortOrderings(NSArray::arrayWithObjects({QLSortOrdering::orderingWithKeyOrdering("budget"_ns, 1)}));
    Ref<QLGraph> copy = static_ref_cast<QLGraph>(graph->copy());
    // The same string object, not an equal one. The array of orderings is separate, so emptying
    // the copy's leaves the original's single entry.
    EXPECT_EQ(graph->valueKey(), copy->valueKey());
    copy->sortOrderings()->removeAllObjects();
    EXPECT_EQ(1u, graph->sortOrderings()->count());

    Ref<QLGraphContent> content = make<QLGraphContent>();
    content->setPath(barPath());
    // Unlike an archive, a copy keeps the bars, and shares the path object with the original.
    EXPECT_EQ(content->path(), static_ref_cast<QLGraphContent>(content->copy())->path());
}

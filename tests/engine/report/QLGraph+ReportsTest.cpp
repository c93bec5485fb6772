#include "engine/model/QLGraph.h"

#include "engine/foundation/NSArray+Quillora.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLGraphContent.h"
#include "engine/model/QLGraphVerticalAxis.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLTableRow.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLDetailDataSource.h"
#include "engine/report/QLRelationship.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSNumber.h"
#include "tests/engine/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float contentWidth = 200;
constexpr float contentHeight = 200;

enum class Part { Title, Axis, Content };

// A graph of the objects handed to the run as "Departments", with its parts in the order given:
// a title, the axis 30 x 200 and, right of it, the content 200 x 200, placed by its location so
// that its bounds are not centred on its origin.
Ref<QLShape> graphPart(Part part)
{
    if (part == Part::Title)
        return textWithString("Budgets", NSMakeRect(-140, 110, 280, 20));
    Ref<QLShape> child;
    if (part == Part::Axis) {
        child = make<QLGraphVerticalAxis>();
        child->setWidth(30);
        child->translateToPoint(NSMakePoint(-125, -40));
    } else {
        child = make<QLGraphContent>();
        child->setWidth(contentWidth);
        child->setLocationY(-40);
    }
    child->setHeight(contentHeight);
    return child;
}

Ref<QLGraph> graphWithParts(std::initializer_list<Part> parts)
{
    Ref<QLGraph> graph = make<QLGraph>();
    graph->setName("Departments"_ns);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Departments"_ns);
    graph->setDataSource(dataSource);
    graph->setBoundsInParentCoords(NSMakeRect(100, 100, 300, 300));
    for (Part part : parts)
        graph->addChild(graphPart(part));
    return graph;
}

Ref<QLGraph> graph()
{
    return graphWithParts({Part::Title, Part::Axis, Part::Content});
}

// Departments named "d0", "d1", ... with the budgets given.
Ref<NSArray> departments(const std::vector<double>& budgets)
{
    Ref<NSMutableArray> objects = NSMutableArray::array();
    for (std::size_t index = 0; index < budgets.size(); ++index)
        objects->addObject(dictionaryOf({{"name", NSString::stringWithUTF8String("d" + std::to_string(index))},
                                         {"budget", NSNumber::numberWithDouble(budgets[index])}}));
    return objects;
}

// The filled graph of a one-page report.
Ref<QLShape> filled(const Ref<QLGraph>& template_, Ref<NSArray> objects)
{
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({template_})}), dictionaryOf({{"Departments", objects}}), nullptr);
    std::vector<Ref<QLShape>> pages = pagesOf(*report);
    if (pages.size() != 1 || pages[0]->childCount() != 1)
        return nullptr;
    return Ref<QLShape>(&pages[0]->childAtIndex(0));
}

template <class T>
std::vector<T*> childrenOfClass(const QLShape& shape)
{
    std::vector<T*> found;
    for (QLShape& child : shape.shapes()) {
        if (auto* typed = dynamic_cast<T*>(&child))
            found.push_back(typed);
    }
    return found;
}

QLGraphContent* contentOf(const QLShape& filledGraph)
{
    std::vector<QLGraphContent*> contents = childrenOfClass<QLGraphContent>(filledGraph);
    return contents.size() == 1 ? contents[0] : nullptr;
}

// The bars of a filled content: the rectangles after the three moves that set the path's bounds.
std::vector<NSRect> barsOf(const QLGraphContent& content)
{
    std::vector<NSRect> bars;
    Ref<QLPath> path = content.path();
    if (!path)
        return bars;
    std::vector<NSPoint> corners;
    for (int index = 3; index < path->elementCount(); ++index) {
        NSPoint points[3];
        int type = path->elementTypeAtIndexAssociatedPoints(index, points);
        if (type == QLClosePathElement) {
            auto [left, right] = std::minmax_element(corners.begin(), corners.end(), [](NSPoint a, NSPoint b) { return a.x < b.x; });
            auto [bottom, top] = std::minmax_element(corners.begin(), corners.end(), [](NSPoint a, NSPoint b) { return a.y < b.y; });
            bars.push_back(NSMakeRect(left->x, bottom->y, right->x - left->x, top->y - bottom->y));
            corners.clear();
            continue;
        }
        corners.push_back(points[0]);
    }
    return bars;
}

std::vector<std::string> labelsOf(const QLShape& shape)
{
    std::vector<std::string> labels;
    for (QLText* text : childrenOfClass<QLText>(shape))
        labels.push_back(textOf(*text));
    return labels;
}

float labelFontSize(const QLText& label)
{
    Ref<NSAttributedString> string = label.attributedString();
    if (!string || string->length() == 0)
        return 0;
    auto font = ref_cast<QLFont>(string->attributeAtIndex(*"NSFont"_ns, 0));
    return font ? font->pointSize() : 0;
}

std::vector<std::string> intervalTexts(double maxValue)
{
    std::vector<std::string> texts;
    Ref<NSArray> intervals = QLGraphVerticalAxis::intervalsForMaxValue(maxValue);
    for (const Ref<NSObject>& value : *intervals)
        texts.push_back(static_cast<NSNumber&>(*value).stringValue()->UTF8String());
    return texts;
}

} // namespace

TEST(QLGraphReportsTest, BarsShareTheContentsWidthAndLabelsShrinkWithThem)
{
    struct Row {
        int count;
        float barWidth;
        float labelSize; // 0: no labels
    };
    // Bars start half a bar in and stand one bar apart; labels are the bar's width less 2 points,
    // at most 16, and left out when not even 1 point would fit.
    const Row rows[] = {{4, 25, 16}, {20, 5, 3}, {33, contentWidth / 66, 1}, {40, 2.5f, 0}, {200, 0.5f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        Ref<QLShape> graphCopy = filled(graph(), departments(std::vector<double>(static_cast<std::size_t>(row.count), 100)));
        ASSERT_TRUE(graphCopy);
        QLGraphContent* content = contentOf(*graphCopy);
        ASSERT_TRUE(content);
        std::vector<NSRect> bars = barsOf(*content);
        ASSERT_EQ(static_cast<std::size_t>(row.count), bars.size());
        NSRect frame = content->bounds();
        for (std::size_t index = 0; index < bars.size(); ++index) {
            EXPECT_NEAR(row.barWidth / 2 + 2 * row.barWidth * index, bars[index].origin.x - NSMinX(frame), 1e-3);
            EXPECT_NEAR(row.barWidth, bars[index].size.width, 1e-3);
            EXPECT_EQ(NSMinY(frame), bars[index].origin.y);
            EXPECT_NEAR(contentHeight, bars[index].size.height, 1e-3);
        }
        std::vector<QLText*> labels = childrenOfClass<QLText>(*content);
        ASSERT_EQ(row.labelSize > 0 ? bars.size() : 0u, labels.size());
        for (std::size_t index = 0; index < labels.size(); ++index) {
            EXPECT_EQ(row.labelSize, labelFontSize(*labels[index]));
            EXPECT_NEAR(NSMidX(bars[index]), labels[index]->translationX(), 1e-3) << "on the bar's centre line";
            EXPECT_NEAR(NSMidY(frame), labels[index]->translationY(), 1e-3) << "as long as the bars may be";
            EXPECT_EQ(90, labels[index]->roll());
            EXPECT_EQ(contentHeight, labels[index]->width());
        }
        EXPECT_EQ(frame, content->path()->bounds()) << "fitting the path into the bounds changes nothing";
    }
}

TEST(QLGraphReportsTest, BarsAreScaledToTheTopOfTheAxisScale)
{
    struct Row {
        std::vector<double> values;
        std::vector<float> heights;
    };
    const Row rows[] = {
        {{100, 50}, {200, 100}},          // half the largest value, half the height
        {{442.5, 57}, {177, 22.8f}},      // scale up to 500
        {{3}, {120}},                     // scale up to 5
        {{0.06, 0.1}, {120, 200}},        // scale up to 0.1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.values[0]);
        Ref<QLShape> graphCopy = filled(graph(), departments(row.values));
        ASSERT_TRUE(graphCopy);
        std::vector<NSRect> bars = barsOf(*contentOf(*graphCopy));
        ASSERT_EQ(row.heights.size(), bars.size());
        for (std::size_t index = 0; index < bars.size(); ++index)
            EXPECT_NEAR(row.heights[index], bars[index].size.height, 1e-3);
    }
}

TEST(QLGraphReportsTest, ScaleRunsFromANiceTopDownToZero)
{
    using Texts = std::vector<std::string>;
    const Texts ofOne = {"1", "0.8", "0.6", "0.4", "0.2", "0"};
    struct Row {
        double maxValue;
        Texts texts;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {0.7, ofOne},
        {1, ofOne},
        {1.2, {"2", "1.5", "1", "0.5", "0"}},
        {2.2, {"2.5", "2", "1.5", "1", "0.5", "0"}},
        {3, {"5", "4", "3", "2", "1", "0"}},
        {7, {"10", "8", "6", "4", "2", "0"}},
        {442.5, {"500", "400", "300", "200", "100", "0"}},
        {1000000, {"1000000", "800000", "600000", "400000", "200000", "0"}},
        {0.06, {"0.1", "0.08", "0.06", "0.04", "0.02", "0"}},
        // A maximum that draws no bar still gets a scale.
        {0, ofOne},
        {-3, ofOne},
        {nan, ofOne},
        {infinity, ofOne},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maxValue);
        EXPECT_EQ(row.texts, intervalTexts(row.maxValue));
    }
}

TEST(QLGraphReportsTest, AxisLabelsSitAtTheirTicksOnALineAsTallAsTheScale)
{
    Ref<QLGraphVerticalAxis> axis = make<QLGraphVerticalAxis>();
    axis->setWidth(30);
    axis->setHeight(200);
    Ref<QLGraphVerticalAxis> scale = axis->filledCopyWithMaxValue(442.5);
    NSRect frame = scale->bounds();
    Ref<QLMutablePath> drawn = scale->path()->pathInRect(frame);
    NSPoint points[3];
    ASSERT_EQ(QLLineToElement, drawn->elementTypeAtIndexAssociatedPoints(2, points));
    EXPECT_NEAR(NSMaxY(frame), points[0].y, 1e-3) << "the line reaches the top tick";
    std::vector<float> ticks;
    for (int index = 4; index < drawn->elementCount(); index += 2) {
        drawn->elementTypeAtIndexAssociatedPoints(index, points);
        ticks.push_back(points[0].y);
    }
    EXPECT_EQ((std::vector<std::string> {"500", "400", "300", "200", "100", "0"}), labelsOf(*scale));
    std::vector<QLText*> labels = childrenOfClass<QLText>(*scale);
    ASSERT_EQ(labels.size(), ticks.size());
    // Largest at the top, 0 at the bottom, like the bars.
    const float heights[] = {200, 160, 120, 80, 40, 0};
    for (std::size_t index = 0; index < labels.size(); ++index) {
        EXPECT_NEAR(NSMinY(frame) + heights[index], ticks[index], 1e-3);
        EXPECT_NEAR(ticks[index], labels[index]->translationY(), 1e-3);
        EXPECT_LT(labels[index]->translationX() + labels[index]->width() / 2, NSMaxX(frame)) << "left of the line";
    }
}

// Every value of the scale prints whole, however many digits it has, ending next to its tick.
TEST(QLGraphReportsTest, LongScaleValuesPrintWhole)
{
    const double maxValues[] = {442.5, 4.2e8, 7.5e9, 3.3e13};
    for (double maxValue : maxValues) {
        SCOPED_TRACE(maxValue);
        Ref<QLGraphVerticalAxis> axis = make<QLGraphVerticalAxis>();
        axis->setWidth(30);
        axis->setHeight(200);
        Ref<QLGraphVerticalAxis> scale = axis->filledCopyWithMaxValue(maxValue);
        std::vector<QLText*> labels = childrenOfClass<QLText>(*scale);
        ASSERT_FALSE(labels.empty());
        float rightEdge = labels.front()->translationX() + labels.front()->width() / 2;
        for (QLText* label : labels) {
            SCOPED_TRACE(label->attributedString()->string()->UTF8String());
            EXPECT_EQ(label->endingLayoutIndex(), static_cast<NSUInteger>(NSNotFound)) << "the whole value is laid out";
            EXPECT_NEAR(label->translationX() + label->width() / 2, rightEdge, 1e-3);
        }
    }
}

TEST(QLGraphReportsTest, ValuesThatMakeNoBarNeverBreakTheGraph)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        std::vector<double> values;
        std::vector<float> heights;
    };
    const Row rows[] = {
        {"no objects", {}, {}},
        {"all zero", {0, 0}, {}},
        {"negative", {-5, -1}, {}},
        {"not numbers", {nan, nan}, {}},
        {"some not numbers", {nan, 100, infinity, -infinity, 50}, {200, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLShape> graphCopy = filled(graph(), departments(row.values));
        ASSERT_TRUE(graphCopy);
        QLGraphContent* content = contentOf(*graphCopy);
        ASSERT_TRUE(content);
        std::vector<float> heights;
        for (NSRect bar : barsOf(*content))
            heights.push_back(bar.size.height);
        EXPECT_EQ(row.heights, heights);
        EXPECT_EQ(row.values.size(), labelsOf(*content).size()) << "every object keeps its label";
        EXPECT_EQ(content->bounds(), content->path()->bounds());
        std::vector<QLGraphVerticalAxis*> axes = childrenOfClass<QLGraphVerticalAxis>(*graphCopy);
        ASSERT_EQ(1u, axes.size());
        EXPECT_LE(5u, labelsOf(*axes[0]).size());
    }
}

TEST(QLGraphReportsTest, ValuesAndLabelsOfEveryKind)
{
    Ref<NSMutableArray> objects = NSMutableArray::array();
    objects->addObject(dictionaryOf({{"name", "Sales"_ns}, {"budget", "80"_ns}}));
    objects->addObject(dictionaryOf({{"name", NSNumber::numberWithInt(7)}, {"budget", "many"_ns}}));
    objects->addObject(dictionaryOf({{"budget", NSNumber::numberWithInt(40)}}));
    Ref<QLShape> graphCopy = filled(graph(), objects);
    ASSERT_TRUE(graphCopy);
    QLGraphContent* content = contentOf(*graphCopy);
    // Numeric text counts as a value; only text prints as a label.
    EXPECT_EQ((std::vector<std::string> {"Sales", "", ""}), labelsOf(*content));
    std::vector<NSRect> bars = barsOf(*content);
    ASSERT_EQ(2u, bars.size());
    EXPECT_NEAR(160, bars[0].size.height, 1e-3);
    EXPECT_NEAR(80, bars[1].size.height, 1e-3);

    Ref<QLGraph> unkeyed = graph();
    unkeyed->setValueKey(nullptr);
    unkeyed->setLabelKey(nullptr);
    graphCopy = filled(unkeyed, objects);
    ASSERT_TRUE(graphCopy);
    EXPECT_TRUE(barsOf(*contentOf(*graphCopy)).empty());
    EXPECT_EQ((std::vector<std::string> {"", "", ""}), labelsOf(*contentOf(*graphCopy)));
}

TEST(QLGraphReportsTest, SortOrderingsOrderTheBars)
{
    Ref<QLGraph> template_ = graph();
    template_->setSortOrderings(NSArray::arrayWithObjects({QLSortOrdering::orderingWithKeyOrdering("budget"_ns, QLSortOrdering::descending)}));
    Ref<QLShape> graphCopy = filled(template_, departments({20, 60, 40}));
    ASSERT_TRUE(graphCopy);
    EXPECT_EQ((std::vector<std::string> {"d1", "d2", "d0"}), labelsOf(*contentOf(*graphCopy)));
}

TEST(QLGraphReportsTest, AValueGivenAsTextSortsAmongTheNumbersByItsValue)
{
    // Budgets 80, 50, "30", 40, 90: the text is a number like the others.
    Ref<NSMutableArray> objects = ql::arrayByReplacingObjectAtIndexWithObject(*departments({80, 50, 0, 40, 90}),
        2, dictionaryOf({{"name", "d2"_ns}, {"budget", "30"_ns}}));
    for (auto [ordering, labels] : {std::pair {QLSortOrdering::ascending, std::vector<std::string> {"d2", "d3", "d1", "d0", "d4"}},
                                    std::pair {QLSortOrdering::descending, std::vector<std::string> {"d4", "d0", "d1", "d3", "d2"}}}) {
        Ref<QLGraph> template_ = graph();
        template_->setSortOrderings(NSArray::arrayWithObjects({QLSortOrdering::orderingWithKeyOrdering("budget"_ns, ordering)}));
        Ref<QLShape> graphCopy = filled(template_, objects);
        ASSERT_TRUE(graphCopy);
        EXPECT_EQ(labels, labelsOf(*contentOf(*graphCopy)));
        std::vector<float> heights;
        for (NSRect bar : barsOf(*contentOf(*graphCopy)))
            heights.push_back(bar.size.height);
        EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()) || std::is_sorted(heights.rbegin(), heights.rend()));
        EXPECT_EQ(5u, heights.size());
    }
}

TEST(QLGraphReportsTest, FilledGraphIsAPlainShapeWithTheBackgroundUnderTheContentWhereverItIs)
{
    struct Row {
        const char* name;
        std::initializer_list<Part> parts;
        bool hasContent;
        bool hasAxis;
    };
    const Row rows[] = {
        {"the designer's order", {Part::Title, Part::Axis, Part::Content}, true, true},
        {"content first", {Part::Content, Part::Title, Part::Axis}, true, true},
        {"no axis", {Part::Content}, true, false},
        {"no content", {Part::Axis, Part::Title}, false, true},
        {"no parts", {}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<QLGraph> template_ = graphWithParts(row.parts);
        Ref<QLShape> graphCopy = filled(template_, departments({10, 20}));
        ASSERT_TRUE(graphCopy);
        EXPECT_EQ(QLShape::staticClass(), graphCopy->classObject());
        EXPECT_EQ(template_->boundsInParentCoords(), graphCopy->boundsInParentCoords());
        EXPECT_TRUE(graphCopy->drawsFill());
        EXPECT_EQ(row.parts.size() + (row.hasContent ? 1 : 0), graphCopy->childCount());
        EXPECT_EQ(row.hasAxis ? 1u : 0u, childrenOfClass<QLGraphVerticalAxis>(*graphCopy).size());
        QLGraphContent* content = contentOf(*graphCopy);
        ASSERT_EQ(row.hasContent, content != nullptr);
        if (!content)
            continue;
        EXPECT_EQ(2u, barsOf(*content).size());
        QLShape& background = graphCopy->childAtIndex(0);
        EXPECT_EQ(QLShape::staticClass(), background.classObject());
        EXPECT_EQ(content->boundsInParentCoords(), background.boundsInParentCoords());
        EXPECT_EQ(1.0f, background.color()->whiteComponent());
        EXPECT_TRUE(background.drawsStroke());
        EXPECT_EQ(0.0f, background.strokeColor()->whiteComponent());
    }
}

TEST(QLGraphReportsTest, GraphInATableRowGraphsTheDetailsOfEachRowsObject)
{
    Ref<QLTable> table = make<QLTable>();
    table->setName("Regions"_ns);
    Ref<QLDataSource> regions = make<QLDataSource>();
    regions->setEntityName("Regions"_ns);
    table->setDataSource(regions);
    table->setGroupingKeys(NSArray::arrayWithObject("Regions"_ns));
    table->setBoundsInParentCoords(NSMakeRect(50, 50, 320, 700));
    Ref<QLGraph> template_ = graphWithParts({Part::Axis, Part::Content});
    Ref<QLDetailDataSource> details = make<QLDetailDataSource>();
    details->setDataSource(regions);
    details->setRelationship(QLRelationship::relationshipWithNameDestinationEntityNameIsToMany("departments"_ns, "Departments"_ns, true));
    template_->setDataSource(details);
    template_->setBoundsInParentCoords(NSMakeRect(-150, -150, 300, 300));
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(320);
    row->setHeight(310);
    row->addChild(template_);
    table->addChildWithTitle(row, "Regions Details"_ns);
    table->resetShowPartsArrays();
    EXPECT_FALSE(template_->masterObject()) << "nothing is being filled";

    Ref<NSArray> objects = NSArray::arrayWithObjects({dictionaryOf({{"departments", departments({10, 20})}}),
                                                      dictionaryOf({{"departments", departments({5, 6, 7})}})});
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({table})}), dictionaryOf({{"Regions", objects}}), nullptr);
    std::vector<std::size_t> barCounts;
    for (const Ref<QLShape>& page : pagesOf(*report)) {
        for (QLShape& filledTable : page->shapes()) {
            for (QLShape& filledRow : filledTable.shapes()) {
                for (QLShape& graphCopy : filledRow.shapes()) {
                    if (QLGraphContent* content = contentOf(graphCopy))
                        barCounts.push_back(barsOf(*content).size());
                }
            }
        }
    }
    EXPECT_EQ((std::vector<std::size_t> {2, 3}), barCounts);
}

// A filled bar graph drawn by both writers, the PostScript bundle and the PDF writer, and
// rendered by Ghostscript: bars, gaps, the scale's line and ticks land where the graph says.
#include "tests/postscript/PostScriptTestSupport.h"

#include "tests/support/PostScriptTools.h"
#include "tests/support/TestSupport.h"

#include "engine/model/QLGraph.h"
#include "engine/model/QLGraphContent.h"
#include "engine/model/QLGraphVerticalAxis.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/Quillora.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

#include <array>
#include <cstdlib>

namespace {

Ref<NSDictionary> department(const char* name, double budget)
{
    Ref<NSMutableDictionary> object = NSMutableDictionary::dictionary();
    object->setObjectForKey(NSString::stringWithUTF8String(name), "name");
    object->setObjectForKey(NSNumber::numberWithDouble(budget), "budget");
    return object;
}

// A page 400 x 400 holding a graph from (50, 50) to (350, 350) whose axis spans x 60 to 90 and
// whose content spans x 100 to 300, both from y 60 to 260, filled with two budgets: 100 (a bar
// from x 125 to 175, full height) and 50 (from x 225 to 275, half height) on a scale up to 100.
Ref<QLDocumentInfo> graphReport()
{
    Ref<QLGraph> graph = make<QLGraph>();
    graph->setName("Departments"_ns);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Departments"_ns);
    graph->setDataSource(dataSource);
    graph->setBoundsInParentCoords(NSMakeRect(50, 50, 300, 300));
    Ref<QLGraphVerticalAxis> axis = make<QLGraphVerticalAxis>();
    axis->setBounds(NSMakeRect(-140, -140, 30, 200));
    Ref<QLGraphContent> content = make<QLGraphContent>();
    content->setBounds(NSMakeRect(-100, -140, 200, 200));
    graph->setChildren(NSArray::arrayWithObjects({axis, content}));
    Ref<QLShape> page = pageOfSize(NSMakeSize(400, 400), {graph});
    Ref<NSMutableDictionary> objects = NSMutableDictionary::dictionary();
    objects->setObjectForKey(NSArray::arrayWithObjects({department("d0", 100), department("d1", 50)}), "Departments");
    return Quillora::reportWithDocumentInfoObjectsUserInfo(*documentOfPages({page}), objects, nullptr);
}

constexpr int scale = 2;

std::array<int, 3> pixelAt(const RenderedPage& page, float x, float y)
{
    return page.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

bool isGrey(std::array<int, 3> pixel, int level)
{
    return std::abs(pixel[0] - level) < 20 && pixel[0] == pixel[1] && pixel[1] == pixel[2];
}

// Whether a pixel within one point of the place is black: a line of width 1 is there.
bool lineNear(const RenderedPage& page, float x, float y)
{
    for (int dx = -scale; dx <= scale; ++dx) {
        for (int dy = -scale; dy <= scale; ++dy) {
            if (isGrey(page.pixel(static_cast<int>(x * scale) + dx, static_cast<int>(y * scale) + dy), 0))
                return true;
        }
    }
    return false;
}

} // namespace

TEST(GraphDrawingTest, BothWritersDrawTheBarsAndTheScaleWhereTheGraphPutsThem)
{
    Ref<QLDocumentInfo> report = graphReport();
    std::string postScript = postScriptOf(*report);
    ASSERT_EQ("", ghostscriptErrors(postScript));
    keepPageImage(postScript, 1, "postscript-graph");
    std::string pdf(ql::pdf::PDFData(*report)->view());
    const int lightGrey = 170;
    const int white = 255;
    struct Place {
        const char* what;
        float x;
        float y;
        int level;
    };
    const Place places[] = {
        {"inside the full bar", 140, 200, lightGrey},   {"between the bars", 200, 200, white},
        {"inside the half bar", 240, 130, lightGrey},   {"above the half bar", 240, 200, white},
        {"graph around the content", 75, 300, lightGrey}, {"between two ticks", 84, 120, lightGrey},
    };
    for (const auto& [writer, document] : {std::pair {"PostScript", postScript}, std::pair {"PDF", pdf}}) {
        SCOPED_TRACE(writer);
        RenderedPage rendered = renderPage(document, 1, 72 * scale);
        for (const Place& place : places) {
            SCOPED_TRACE(place.what);
            std::array<int, 3> pixel = pixelAt(rendered, place.x, place.y);
            EXPECT_TRUE(isGrey(pixel, place.level)) << pixel[0] << " " << pixel[1] << " " << pixel[2];
        }
        // The scale's line on the axis's right edge from bottom to top, a tick every 20 units.
        for (float y : {60.0f, 100.0f, 140.0f, 180.0f, 220.0f, 260.0f}) {
            SCOPED_TRACE(y);
            EXPECT_TRUE(lineNear(rendered, 90, y));
            EXPECT_TRUE(lineNear(rendered, 84, y)) << "tick";
        }
        EXPECT_TRUE(lineNear(rendered, 175, 260)) << "the full bar's top edge";
    }
}

// quillora-make-graph-templates: writes the bar graph template that examples/ ships, built through
// the engine's model classes so that it always reads back.
//
//   build/bin/quillora-make-graph-templates examples/DepartmentBudgets.rpt
#include "tools/template-writing/TemplateWriting.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLGraph.h"
#include "engine/model/QLGraphContent.h"
#include "engine/model/QLGraphVerticalAxis.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLText.h"
#include "engine/report/QLDataSource.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSAttributedString.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Builds a one-page report around a bar graph and saves it to the path given on the command line.
// Small helpers make the text boxes and lines, the graph builder places a title, a scale and a bar
// area inside a graph shape, and the page builder puts that graph between a heading and a footer.
// Positions on the page count from its lower-left corner, but those inside the graph count from
// its centre, so the two must not be mixed. Nothing is written until the whole page has been
// assembled.
enum class Align { Left = 0, Right = 1, Centre = 2 };

// One stretch of text in a single font. A box takes a list of them, so its lines can differ in
// font and size.
struct Run {
    // A newline here starts a new line in the box, as the graph's title does before its subtitle.
    std::string text;
    const char* fontName;
    float size;
};

Ref<NSDictionary> attributes(const char* fontName, float size, Align align)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey(QLFont::fontWithNameSize(*NSString::stringWithUTF8String(fontName), size), "NSFont");
    // The enumerator's number goes straight into the paragraph style, so renumbering Align would
    // change how text is aligned.
    dictionary->setObjectForKey(make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, static_cast<int>(align), nullptr),
                                "NSParagraphStyle");
    return dictionary;
}

// A text box in its parent's coordinates (x and y of its lower-left corner) holding the runs.
Ref<QLText> text(std::initializer_list<Run> runs, NSRect frame, Align align = Align::Left)
{
    Ref<NSMutableAttributedString> string = make<NSMutableAttributedString>();
    // Runs are joined in list order. Each brings its own font, but they share the box's alignment.
    for (const Run& run : runs)
        string->appendAttributedString(*make<NSAttributedString>(*NSString::stringWithUTF8String(run.text),
                                                                 attributes(run.fontName, run.size, align)));
    Ref<QLText> shape = make<QLText>();
    shape->setBoundsInParentCoords(frame);
    shape->setAttributedString(string);
    return shape;
}

Ref<QLLine> rule(float x, float y, float width, float lineWidth)
{
    Ref<QLLine> line = make<QLLine>();
    // A height of zero makes the line horizontal, running from x to x + width.
    line->setBoundsInParentCoords(NSMakeRect(x, y, width, 0));
    line->setLineWidth(lineWidth);
    return line;
}

// A graph of the departments' budgets, tallest first: a title, the scale on the left and the
// bars to its right, all placed in the graph's own coordinates (its centre is the origin).
Ref<QLGraph> budgetGraph(NSRect frame)
{
    Ref<QLGraph> graph = make<QLGraph>();
    graph->setName("Departments"_ns);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Departments"_ns);
    graph->setDataSource(dataSource);
    // Bar lengths come from "budget" and their labels from "name"; the sort below uses the same
    // "budget" key.
    graph->setValueKey("budget"_ns);
    graph->setLabelKey("name"_ns);
    Ref<NSMutableArray> orderings = NSMutableArray::array();
    orderings->addObject(QLSortOrdering::orderingWithKeyOrdering("budget"_ns, QLSortOrdering::descending));
    graph->setSortOrderings(orderings);
    graph->setBoundsInParentCoords(frame);

    // For the 500 by 410 frame the halves are 250 and 205, so x runs from -250 to 250 and y from
    // -205 to 205. The title box then spans y 143 to 197.
    float halfWidth = frame.size.width / 2;
    float halfHeight = frame.size.height / 2;
    graph->addChild(text({{"Budget by department\n", "Helvetica-Bold", 20}, {"thousands of dollars, 2026", "Helvetica", 11}},
                         NSMakeRect(-halfWidth + 10, halfHeight - 62, frame.size.width - 20, 54), Align::Centre));
    // The axis and the bars share this bottom and height so that the scale lines up with the bars.
    // With a height of 410 they run from -185 to 133, ending 10 points below the title box.
    const float plotBottom = -halfHeight + 20;
    const float plotHeight = frame.size.height - 92;
    Ref<QLGraphVerticalAxis> axis = make<QLGraphVerticalAxis>();
    axis->setBoundsInParentCoords(NSMakeRect(-halfWidth + 50, plotBottom, 30, plotHeight));
    axis->setOnlyHeightAndRightMarginStretches();
    graph->addChild(axis);
    Ref<QLGraphContent> content = make<QLGraphContent>();
    // Starts at x -170, where the 30-point axis ends, and stops at 230, 20 points inside the right
    // edge.
    content->setBoundsInParentCoords(NSMakeRect(-halfWidth + 80, plotBottom, frame.size.width - 100, plotHeight));
    content->setOnlyWidthAndHeightStretches();
    graph->addChild(content);
    return graph;
}

Ref<QLShape> budgetPage()
{
    Ref<QLShape> page = QLShape::shape();
    // US Letter in points. The 500-point contents start at x 56, which leaves 56 on the right as
    // well.
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    page->addChild(text({{"Quarterly planning: department budgets", "Helvetica-Bold", 16}}, NSMakeRect(56, 728, 500, 24)));
    page->addChild(rule(56, 722, 500, 1));
    page->addChild(text({{"Approved budgets of each department for the coming year. The scale is in thousands of "
                          "dollars; departments are listed from the largest budget to the smallest.",
                          "Helvetica", 10}},
                        NSMakeRect(56, 680, 500, 36)));
    page->addChild(budgetGraph(NSMakeRect(56, 250, 500, 410)));
    page->addChild(text({{"Page @Page@ of @PageMax@", "Helvetica", 9}}, NSMakeRect(56, 28, 500, 14), Align::Centre));
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    using ql::templates::saveTemplate;
    // The lambda uses one path, as the usage text names one file. A further template would need
    // both a name there and another index.
    return ql::templates::runTemplateTool(argc, argv, "quillora-make-graph-templates EXAMPLE.rpt", [](char** paths) {
        saveTemplate(budgetPage(), paths[0]);
    });
}

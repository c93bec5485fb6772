// quillora-make-label-templates: writes the mailing-label template that examples/ ships, built
// through the engine's model classes so that it always reads back.
//
//   build/bin/quillora-make-label-templates examples/MailingLabels.rpt
#include "tools/template-writing/TemplateWriting.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/graphics/QLColor.h"
#include "engine/model/QLLabels.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLText.h"
#include "engine/report/QLDataSource.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSAttributedString.h"

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

enum class Align { Left = 0, Right = 1, Centre = 2 };

Ref<NSDictionary> attributes(const char* fontName, float size, Align align)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey(QLFont::fontWithNameSize(*NSString::stringWithUTF8String(fontName), size), "NSFont");
    dictionary->setObjectForKey(make<QLParagraphStyle>(0, 0, 0, 0, 0, 0, static_cast<int>(align), nullptr),
                                "NSParagraphStyle");
    return dictionary;
}

// A text box in its parent's coordinates: x from the parent's left edge, y from its bottom edge.
Ref<QLText> text(const std::string& string, NSRect frame, const char* fontName, float size, Align align = Align::Left)
{
    // The layout shows only lines whose font box, rounded out to whole points, fits: the URW
    // fonts' boxes are up to 1.4 times the size high, so a box grows about its middle to hold one.
    float room = std::ceil(1.4f * size) + 2;
    if (frame.size.height < room)
        frame = NSInsetRect(frame, 0, (frame.size.height - room) / 2);
    Ref<QLText> shape = make<QLText>();
    shape->setBoundsInParentCoords(frame);
    shape->setAttributedString(make<NSAttributedString>(*NSString::stringWithUTF8String(string),
                                                        attributes(fontName, size, align)));
    return shape;
}

// The sheet "Addresses": 3 columns by 5 rows of labels 180 x 96, each a rounded frame holding
// the name, the street and the city, the labels in order of name.
Ref<QLLabels> addressSheet()
{
    const float width = 180;
    const float height = 96;
    Ref<QLLabels> sheet = make<QLLabels>();
    sheet->setName("Addresses"_ns);
    Ref<QLDataSource> dataSource = make<QLDataSource>();
    dataSource->setEntityName("Addresses"_ns);
    sheet->setDataSource(dataSource);
    sheet->setSortOrderings(NSArray::arrayWithObject(
        QLSortOrdering::orderingWithKeyOrdering("name"_ns, QLSortOrdering::ascending)));
    sheet->setSpacingWidth(12);
    sheet->setSpacingHeight(24);
    sheet->setLabelWidth(width);
    sheet->setLabelHeight(height);

    QLShape& label = *sheet->templateLabel();
    Ref<QLRect> frame = make<QLRect>();
    frame->setRadius(8);
    frame->setLineWidth(0.5f);
    frame->setStrokeColor(QLColor::colorWithDeviceWhiteAlpha(0.6f, 1));
    std::vector<Ref<QLShape>> children = {frame,
                                          text("@name@", NSMakeRect(14, 54, 152, 16), "Helvetica-Bold", 11),
                                          text("@street@", NSMakeRect(14, 36, 152, 14), "Helvetica", 10),
                                          text("@city@", NSMakeRect(14, 20, 152, 14), "Helvetica", 10)};
    frame->setBoundsInParentCoords(NSMakeRect(0, 0, width, height));
    frame->setEverythingStretches();
    // Children are placed from the label's bottom-left corner; the label is centred on its origin.
    for (Ref<QLShape>& child : children) {
        child->translateBySize(NSMakeSize(-width / 2, -height / 2));
        label.addChild(child);
    }
    // The sheet is placed by its translation, its top edge 84 points below the page's top.
    sheet->translateToPoint(NSMakePoint(306, 708 - sheet->height() / 2));
    return sheet;
}

Ref<QLShape> mailingLabelsPage()
{
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    page->addChild(text("Mailing labels", NSMakeRect(24, 740, 400, 24), "Helvetica-Bold", 16));
    page->addChild(text("Sheet @PageBreakPage@ of @PageBreakPageMax@", NSMakeRect(388, 740, 200, 24), "Helvetica", 10,
                        Align::Right));
    page->addChild(addressSheet());
    page->addChild(text("Page @Page@ of @PageMax@", NSMakeRect(24, 40, 564, 14), "Helvetica", 9, Align::Centre));
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    using ql::templates::saveTemplate;
    return ql::templates::runTemplateTool(argc, argv, "quillora-make-label-templates EXAMPLE.rpt", [](char** paths) {
        saveTemplate(mailingLabelsPage(), paths[0]);
    });
}

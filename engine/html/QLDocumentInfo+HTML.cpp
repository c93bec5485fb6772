#include "engine/html/QLDocumentInfo+HTML.h"

#include "engine/html/HTMLLink.h"
#include "engine/html/QLShape+HTML.h"
#include "engine/html/QLShape+Slices.h"
#include "engine/model/QLShape.h"

#include <climits>
#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

namespace ql::html {

namespace {

// The slice lists hold the shapes they placed: they are emptied when the document is written,
// also when writing fails.
class SliceListsScope {
public:
    SliceListsScope() = default;
    SliceListsScope(const SliceListsScope&) = delete;
    SliceListsScope& operator=(const SliceListsScope&) = delete;
    ~SliceListsScope()
    {
        resetHorizontalSlices();
        resetVerticalSlices();
    }
};

int pixelSize(float length)
{
    double size = std::fabs(static_cast<double>(length));
    return std::isfinite(size) && size < INT_MAX ? static_cast<int>(size) : 0;
}

// Pages print on paper of their own size, without margins; on screen they stand apart.
std::string head(const NSArray& pages)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report</title>\n<style>\n"
                       "body { margin: 0; }\n"
                       "div.page { position: relative; z-index: 0; overflow: hidden; background: #fff; }\n"
                       "div.page + div.page { break-before: page; }\n"
                       "table { border-collapse: collapse; border-spacing: 0; }\n"
                       "td { padding: 0; vertical-align: top; }\n"
                       "span { white-space: pre-wrap; }\n"
                       "a { color: inherit; text-decoration: none; }\n"
                       "@media screen { body { background: #ddd; } div.page { margin: 12px auto; } }\n";
    if (pages.count()) {
        NSRect first = QLShape::shapesIn(pages)[0].bounds();
        html += "@page { size: " + std::to_string(pixelSize(first.size.width)) + "px "
            + std::to_string(pixelSize(first.size.height)) + "px; margin: 0; }\n";
    }
    return html + "</style></head><body>\n\n";
}

// The lowest point any shape of the page reaches, in page coordinates. A report made for HTML
// keeps every row of a table on one page, below the page's own bottom.
double lowestPoint(QLShape& page)
{
    double lowest = 0;
    std::vector<QLShape*> pending {&page};
    while (!pending.empty()) {
        QLShape* shape = pending.back();
        pending.pop_back();
        NSRect onPage = shape->convertRectToShape(shape->bounds(), nullptr);
        if (std::isfinite(onPage.origin.y))
            lowest = std::min(lowest, static_cast<double>(onPage.origin.y));
        for (QLShape& child : shape->shapes())
            pending.push_back(&child);
    }
    return lowest;
}

// The page's block: the page's size, taller when shapes reach below the page.
void appendPage(QLShape& page, int number, std::string& html)
{
    NSRect bounds = page.bounds();
    int height = pixelSize(bounds.size.height);
    height = std::max(height, pixelSize(static_cast<float>(height - lowestPoint(page))));
    html += "<div class=\"page\" id=\"" + HTMLPageIdentifier(number) + "\" style=\"width: "
        + std::to_string(pixelSize(bounds.size.width)) + "px; height: " + std::to_string(height) + "px;\">\n";
    appendHtmlToString(page, html);
    html += "</div>\n";
}

} // namespace

Ref<NSData> HTMLData(QLDocumentInfo& document)
{
    document.resolvePageReferences();
    SliceListsScope scope;
    Ref<NSArray> pages = document.pages() ? Ref<NSArray>(document.pages()) : NSArray::array();
    // A page may not change the list while it is written.
    pages = NSArray::arrayWithArray(*pages);
    std::string html = head(*pages);
    int number = 0;
    for (QLShape& page : QLShape::shapesIn(*pages))
        appendPage(page, ++number, html);
    html += "</body></html>\n";
    return NSData::dataWithBytes(html);
}

} // namespace ql::html

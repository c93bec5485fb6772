#include "engine/html/QLDocumentInfo+HTML.h"

#include "engine/html/HTMLLink.h"
#include "engine/html/HTMLPageBreaks.h"
#include "engine/html/HTMLStyleSheet.h"
#include "engine/html/QLShape+HTML.h"
#include "engine/html/QLShape+Slices.h"
#include "engine/model/QLShape.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ql::html {

namespace {

// The slice lists hold the shapes they placed: they are emptied when the document is written,
// also when writing fails. The style sheet starts empty for each document.
class WritingScope {
public:
    WritingScope() { HTMLStyleSheet::current().reset(); }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;
    ~WritingScope()
    {
        resetHorizontalSlices();
        resetVerticalSlices();
        HTMLStyleSheet::current().reset();
    }
};

double pageLength(float length)
{
    double size = std::fabs(static_cast<double>(length));
    return std::isfinite(size) && size < 1e6 ? size : 0;
}

// The named page of a page size, which prints on paper of that size.
std::string pageName(double width, double height)
{
    std::string name = "s";
    name += HTMLNumber(width);
    name += 'x';
    name += HTMLNumber(height);
    std::replace(name.begin(), name.end(), '.', '_');
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Pages print on paper of their own size, without margins; on screen they stand apart.
std::string head(const std::set<std::pair<double, double>>& sizes)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report</title>\n<style>\n"
                       "body{margin:0}\n"
                       "div.page{position:relative;z-index:0;overflow:hidden;background:#fff}\n"
                       "div.page+div.page{break-before:page}\n"
                       "table{border-collapse:collapse;border-spacing:0}\n"
                       "td{padding:0;vertical-align:top}\n"
                       ".c,.t,.l,.o{position:absolute;left:0;top:0}\n"
                       ".t{overflow:hidden}\n"
                       ".t,.l{line-height:0;white-space:pre}\n"
                       ".t::before,.l::before{content:\"\";display:inline-block;height:var(--b)}\n"
                       ".o{overflow:visible;z-index:-1}\n"
                       ".lg{font-variant-ligatures:common-ligatures}\n"
                       ".p{position:absolute;left:0;top:0;width:100%;height:100%;background-repeat:no-repeat;"
                       "background-size:100% 100%;print-color-adjust:exact;-webkit-print-color-adjust:exact}\n"
                       "a{color:inherit;text-decoration:none}\n"
                       "@media screen{body{background:#ddd}div.page{margin:12px auto}}\n";
    for (const auto& [width, height] : sizes)
        html += "@page " + pageName(width, height) + "{size:" + HTMLPoints(width) + " " + HTMLPoints(height)
            + ";margin:0}\n";
    return html;
}

// Every shape's top and bottom in points from the page's top, and how far down the lowest
// reaches. A report made for HTML keeps every row of a table on one page, below the page's own
// bottom.
struct PageExtents {
    std::vector<std::pair<double, double>> extents;
    double lowest = 0;
};

PageExtents extentsOf(QLShape& page, double pageHeight)
{
    PageExtents result;
    result.lowest = pageHeight;
    std::vector<QLShape*> pending;
    for (QLShape& child : page.shapes())
        pending.push_back(&child);
    while (!pending.empty()) {
        QLShape* shape = pending.back();
        pending.pop_back();
        NSRect onPage = shape->convertRectToShape(shape->bounds(), nullptr);
        double top = pageHeight - (static_cast<double>(onPage.origin.y) + onPage.size.height);
        double bottom = pageHeight - onPage.origin.y;
        if (std::isfinite(top) && std::isfinite(bottom)) {
            result.extents.emplace_back(top, bottom);
            result.lowest = std::max(result.lowest, bottom);
        }
        for (QLShape& child : shape->shapes())
            pending.push_back(&child);
    }
    return result;
}

// The page's block: the page's size, or as many pages of it as the shapes below the page need,
// cut between shapes.
void appendPage(QLShape& page, int number, std::string& html)
{
    NSRect bounds = page.bounds();
    double width = pageLength(bounds.size.width);
    double height = pageLength(bounds.size.height);
    std::string declarations = "width:" + HTMLPoints(width) + ";page:" + pageName(width, height);
    PageExtents extents = extentsOf(page, bounds.size.height);
    if (extents.lowest <= height + 0.01) {
        html += "<div class=\"page " + HTMLStyleSheet::current().classForDeclarations(declarations + ";height:" + HTMLPoints(height))
            + "\" id=\"" + HTMLPageIdentifier(number) + "\">\n";
        appendHtmlToString(page, html);
        html += "</div>\n";
        return;
    }
    HTMLPageBreaks breaks(std::move(extents.extents), height, extents.lowest);
    html += "<div class=\"page " + HTMLStyleSheet::current().classForDeclarations(declarations + ";height:" + HTMLPoints(breaks.height()))
        + "\" id=\"" + HTMLPageIdentifier(number) + "\">\n";
    appendHtmlToString(page, html, {0, 0, &breaks});
    html += "</div>\n";
}

} // namespace

Ref<NSData> HTMLData(QLDocumentInfo& document)
{
    document.resolvePageReferences();
    WritingScope scope;
    Ref<NSArray> pages = document.pages() ? Ref<NSArray>(document.pages()) : NSArray::array();
    // A page may not change the list while it is written.
    pages = NSArray::arrayWithArray(*pages);
    std::string body;
    std::set<std::pair<double, double>> sizes;
    int number = 0;
    for (QLShape& page : QLShape::shapesIn(*pages)) {
        sizes.emplace(pageLength(page.bounds().size.width), pageLength(page.bounds().size.height));
        appendPage(page, ++number, body);
    }
    std::string html = head(sizes) + HTMLStyleSheet::current().rules() + "</style></head><body>\n\n";
    html.reserve(html.size() + body.size() + 16);
    html += body;
    html += "</body></html>\n";
    return NSData::dataWithBytes(html);
}

} // namespace ql::html

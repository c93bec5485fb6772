#include "tests/platform/kit/KitTestSupport.h"

#include "tests/support/TestSupport.h"

#include "platform/dps/DPSContext.h"
#include "platform/kit/KitClasses.h"

namespace {

class KitEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { registerKitClasses(); }
};

// The kit's classes are registered once before the suites run, as a host does at start-up.
::testing::Environment* const g_kitEnvironment = ::testing::AddGlobalTestEnvironment(new KitEnvironment);

} // namespace

PagedView::PagedView(std::vector<NSSize> pageSizes, bool flipped)
    : NSView(NSMakeRect(0, 0, 0, 0)), _pageSizes(std::move(pageSizes)), _flipped(flipped)
{
    float width = 0;
    float height = 0;
    for (NSSize size : _pageSizes) {
        width += size.width;
        height = std::max(height, size.height);
    }
    setFrame(NSMakeRect(0, 0, width, height));
}

bool PagedView::knowsPagesFirstLast(int&, int& last)
{
    last = static_cast<int>(_pageSizes.size());
    return true;
}

NSRect PagedView::rectForPage(int page)
{
    _pagesAsked.push_back(page);
    if (page < 1 || page > static_cast<int>(_pageSizes.size()))
        return NSZeroRect;
    float x = 0;
    for (int index = 0; index + 1 < page; ++index)
        x += _pageSizes[index].width;
    NSSize size = _pageSizes[page - 1];
    // A flipped view counts y from the top, so its pages hang from y = 0 as well.
    return NSMakeRect(x, 0, size.width, size.height);
}

void PagedView::drawRect(NSRect rect)
{
    DPSContext& context = *DPSGetCurrentContext();
    float bottom = _flipped ? NSMaxY(rect) : NSMinY(rect);
    float up = _flipped ? -1 : 1;
    context.setrgbcolor(1, 0, 0);
    context.compositerect(NSMakeRect(NSMinX(rect) + 10, bottom + up * 10, 40, up * 40),
                          DPSCompositingOperation::SourceOver);
    context.setgray(0);
    context.selectfont("Helvetica", 24);
    if (_flipped) {
        // Text in a flipped view is drawn in an unflipped space of its own.
        context.gsave();
        context.translate(NSMinX(rect) + 60, bottom - 20);
        context.scale(1, -1);
        context.moveto(0, 0);
    } else {
        context.gsave();
        context.moveto(NSMinX(rect) + 60, bottom + 20);
    }
    int page = static_cast<int>(_pagesAsked.empty() ? 0 : _pagesAsked.back());
    context.show("Page " + std::to_string(page));
    context.grestore();
}

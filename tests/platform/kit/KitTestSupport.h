// Helpers of the kit's tests: a view with pages of their own sizes (and the fake printer).
#pragma once

#include "platform/kit/NSView.h"

#include "tests/support/FakePrinter.h"

#include <optional>
#include <string>
#include <vector>

// Pages of the given sizes, side by side along x in the view's bounds; each page draws a grey
// frame, a red square in its lower-left corner and the text "Page <n>".
class PagedView final : public NSView {
    QL_OBJECT(PagedView, NSView)
protected:
    explicit PagedView(std::vector<NSSize> pageSizes, bool flipped = false);
    PagedView(const PagedView&) = default;

public:

    bool knowsPagesFirstLast(int& first, int& last) override;
    NSRect rectForPage(int page) override;
    void drawRect(NSRect rect) override;
    bool isFlipped() const override { return _flipped; }

    // The pages asked for with rectForPage, in order.
    const std::vector<int>& pagesAsked() const { return _pagesAsked; }

private:
    std::vector<NSSize> _pageSizes;
    bool _flipped;
    std::vector<int> _pagesAsked;
};

// Helpers of the kit's tests: a view with pages of their own sizes, and a fake printer that the
// print spooler runs instead of lp.
#pragma once

#include "platform/kit/NSView.h"

#include "tests/support/ScopedEnvironment.h"

#include <optional>
#include <string>
#include <vector>

// Pages of the given sizes, side by side along x in the view's bounds; each page draws a grey
// frame, a red square in its lower-left corner and the text "Page <n>".
class PagedView final : public NSView {
    QL_OBJECT(PagedView, NSView)
public:
    explicit PagedView(std::vector<NSSize> pageSizes, bool flipped = false);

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

// A print command in a folder of its own, set as QUILLORA_LP while it lives. It keeps its
// arguments and its standard input, then exits with the status given.
class FakePrinter {
public:
    explicit FakePrinter(int exitStatus = 0, bool readsJob = true);
    ~FakePrinter();
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    const std::string& command() const { return _command; }
    // nothing when the printer did not run.
    std::optional<std::vector<std::string>> arguments() const;
    std::string job() const;

private:
    std::string _folder;
    std::string _command;
    std::optional<ScopedEnvironment> _environment;
};

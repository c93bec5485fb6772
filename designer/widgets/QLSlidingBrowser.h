// QLSlidingBrowser: a browser whose columns are sliding matrices, so the user reorders the rows
// of a column by dragging them; the browser's delegate hears of each slide as
// "browser:didSlideRow:column:toRow:".
#pragma once

#include "platform/kit/NSBrowser.h"

class QLSlidingBrowser : public NSBrowser {
    QL_OBJECT(QLSlidingBrowser, NSBrowser)
public:
    ~QLSlidingBrowser() override;
    static void setUpClass(Class& record);

    // As the "did" delegate of its columns' matrices.
    void slidingMatrixDidSlideFromRowToRow(NSObject* matrix, int fromRow, int toRow);

protected:
    explicit QLSlidingBrowser(NSRect frame);
    QLSlidingBrowser(const QLSlidingBrowser&) = delete;
};

// QLDraggingBrowser: a browser whose entries can be dragged out as strings: its columns are
// QLDraggingMatrix matrices.
#pragma once

#include "platform/kit/NSBrowser.h"

class QLDraggingBrowser : public NSBrowser {
    QL_OBJECT(QLDraggingBrowser, NSBrowser)
public:
    ~QLDraggingBrowser() override;

protected:
    explicit QLDraggingBrowser(NSRect frame);
    QLDraggingBrowser(const QLDraggingBrowser&) = delete;
};

// PDFHyperlink: a link annotation: to a URL through a URI action, or, for a URL of the form
// "Page:<n>", to page n of the same file, resolved when the file is assembled.
#pragma once

#include "engine/pdf/writer/PDFAnnotation.h"

class PDFPagesTree;
class PDFXRefTable;

class PDFHyperlink : public PDFAnnotation {
    QL_OBJECT(PDFHyperlink, PDFAnnotation)
protected:
    PDFHyperlink() = default;
    // initWithURL:frame:. A "Page:" URL without a number after the colon is logged and links to
    // page 0, which resolves to the last page.
    PDFHyperlink(const NSString& url, NSRect frame);

public:
    ~PDFHyperlink() override;
    // Registers "resolvePageReferences:xrefTable:", which the page sends by name.
    static void setUpClass(Class& record);

    // The 1-based page a page link goes to; -1 for a URL link.
    int pageNumberLink() const { return _pageNumberLink; }
    // Sets the destination of a page link to that page of the tree (the last page, logged, when
    // the file has no such page); URL links are left alone.
    void resolvePageReferencesXrefTable(PDFPagesTree* tree, PDFXRefTable* table);

private:
    int _pageNumberLink = -1;
    bool _isPageLink = false;
};

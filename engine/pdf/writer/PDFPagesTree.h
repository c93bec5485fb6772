// PDFPagesTree: the file's page tree, one flat /Pages node whose kids are the pages in order.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"

#include <string_view>

class PDFFile;
class PDFPage;

class PDFPagesTree : public NSObject {
    QL_OBJECT(PDFPagesTree, NSObject)
protected:
    PDFPagesTree();
    PDFPagesTree(const PDFPagesTree&) = delete;

public:
    ~PDFPagesTree() override;

    void addPage(Ref<PDFPage> page);
    const NSArray& pages() const { return *_pages; }
    // An entry of the tree's dictionary.
    void setObjectForKey(Ref<NSObject> object, std::string_view key);
    // Page n counted from 0; outside the tree the problem is logged and the last page (nil
    // for a tree without pages) is answered.
    Ref<PDFPage> pageNumber(NSInteger number) const;
    // Lets every page's annotations resolve their page links, last page first.
    void resolvePageReferences();

    // Sets Kids and Count, then writes the dictionary.
    void writePDF(PDFFile& file, NSMutableData& stream) const;

private:
    Ref<NSMutableArray> _pages;
    Ref<NSMutableDictionary> _dict;
};

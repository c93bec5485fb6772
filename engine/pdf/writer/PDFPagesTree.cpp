/*
 * Collects a document's pages in the order they are added and writes them as one /Pages
 * dictionary. The tree holds no object numbers of its own: writePDF looks up each page's reference
 * in the file's cross-reference table. Pages must therefore be registered in that table before the
 * tree is written.
 */
#include "engine/pdf/writer/PDFPagesTree.h"

#include "engine/pdf/writer/NSObject+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"

PDFPagesTree::PDFPagesTree()
    : _pages(NSMutableArray::arrayWithCapacity(4)), _dict(NSMutableDictionary::dictionary())
{
    _dict->setObjectForKey(PDFNameValue::nameWithString("Pages"), "Type");
}

PDFPagesTree::~PDFPagesTree() = default;

void PDFPagesTree::addPage(Ref<PDFPage> page)
{
    _pages->addObject(std::move(page));
}

void PDFPagesTree::setObjectForKey(Ref<NSObject> object, std::string_view key)
{
    _dict->setObjectForKey(std::move(object), key);
}

Ref<PDFPage> PDFPagesTree::pageNumber(NSInteger number) const
{
    NSUInteger count = _pages->count();
    // With 3 pages, 0 to 2 are found, while 3 and -1 are logged and give page 2.
    if (number < 0 || static_cast<NSUInteger>(number) >= count) {
        NSLog("Invalid Page Number: Page (%d) beyond bounds(%d)", number, count);
        return static_ref_cast<PDFPage>(_pages->lastObject());
    }
    return static_ref_cast<PDFPage>(_pages->objectAtIndex(static_cast<NSUInteger>(number)));
}

void PDFPagesTree::resolvePageReferences()
{
    for (NSUInteger index = _pages->count(); index > 0; --index) {
        Ref<PDFPage> page = static_ref_cast<PDFPage>(_pages->objectAtIndex(index - 1));
        page->resolvePageReferences(*this);
    }
}

void PDFPagesTree::writePDF(PDFFile& file, NSMutableData& stream) const
{
    PDFXRefTable& table = file.crossRefTable();
    Ref<NSMutableArray> kids = NSMutableArray::arrayWithCapacity(_pages->count());
    // objectReference raises for an unregistered page, which ends the write before the dictionary
    // is touched.
    for (const Ref<NSObject>& page : *_pages)
        kids->addObject(table.objectReference(page.get()));
    // Both entries are replaced at each write, so pages added since an earlier one are counted.
    _dict->setObjectForKey(kids, "Kids");
    _dict->setObjectForKey(NSNumber::numberWithUnsignedLong(_pages->count()), "Count");
    ql::pdf::writeDictionaryPDF(*_dict, file, stream);
}

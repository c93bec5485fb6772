#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"

#include "engine/foundation/NSString+Quillora.h"
#include "engine/model/QLShape.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace ql::pdf {

namespace {

// The login name of the user running the process; empty when the account has no entry.
Ref<NSString> loginName()
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return NSString::string();
    return NSString::stringWithUTF8String(found->pw_name);
}

} // namespace

Ref<NSData> PDFData(QLDocumentInfo& document)
{
    document.resolvePageReferences();
    return PDFDescription(document);
}

Ref<NSData> PDFDescription(const QLDocumentInfo& document)
{
    // Readers reject a file without pages or a page without a size.
    document.checkPagesCanBeShown();
    Ref<PDFFile> pdf = make<PDFFile>();
    pdf->setPDFOptions(document.pdfFlags());
    pdf->setAuthor(*loginName());
    pdf->setCreator(*"Quillora Object Reporting System 1.2"_ns);
    Ref<NSMutableArray> pages = document.pages();
    NSUInteger pageCount = pages ? pages->count() : 0;
    // One buffer for every page's operators, which each page compresses where it lies: it grows
    // for the first page only.
    Ref<NSMutableData> content = NSMutableData::dataWithCapacity(64);
    for (NSUInteger index = 0; index < pageCount; ++index) {
        Ref<QLShape> root = ref_cast<QLShape>(pages->objectAtIndex(index));
        if (!root)
            continue;
        Ref<PDFPage> page = pdf->newPage();
        page->setMediaBox(NSMakeRect(0, 0, root->width(), root->height()));
        content->storage().clear();
        appendFormat(*content, "\n%% ------ page %d -----\n", index);
        writePDFDeep(*root, *pdf, *content, *page);
        page->compressContentsFromData(*content);
    }
    return pdf->PDFDescription();
}

bool savePDFToFile(const QLDocumentInfo& document, const NSString& path)
{
    return PDFDescription(document)->writeToFile(path, true);
}

Ref<NSString> writePDF(const QLDocumentInfo& document, NSObject*)
{
    // A fresh private file: a fixed name in a shared folder could be planted by anyone.
    Ref<NSString> path;
    try {
        path = ql::tempFileNameWithExtension(*"pdf"_ns);
    } catch (const NSException& exception) {
        NSLog("%s", exception.reason());
    }
    if (!path || !savePDFToFile(document, *path)) {
        NSLog("Couldn't save pdf file!\n");
        return nullptr;
    }
    NSLog("PDF file saved to %@", path);
    return path;
}

} // namespace ql::pdf

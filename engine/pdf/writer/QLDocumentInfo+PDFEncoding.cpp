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

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

#include <string>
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
    // Each page's operators go to a buffer the page then takes over, made with room for the
    // largest page so far: it grows for the first page only, and no page's bytes are copied.
    Ref<NSMutableData> content = NSMutableData::data();
    std::size_t room = 64;
    for (NSUInteger index = 0; index < pageCount; ++index) {
        Ref<QLShape> root = ref_cast<QLShape>(pages->objectAtIndex(index));
        if (!root)
            continue;
        Ref<PDFPage> page = pdf->newPage();
        page->setMediaBox(NSMakeRect(0, 0, root->width(), root->height()));
        content->storage().clear();
        content->storage().reserve(room);
        appendFormat(*content, "\n%% ------ page %d -----\n", index);
        writePDFDeep(*root, *pdf, *content, *page);
        room = std::max(room, content->storage().size());
        page->compressContentsFromBytes(std::move(content->storage()));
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

#include "engine/model/QLDocumentInfo.h"

#include "engine/model/QLShape.h"
#include "engine/pdf/PDFFile.h"
#include "engine/pdf/PDFPage.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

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

Ref<NSData> QLDocumentInfo::PDFData()
{
    resolvePageReferences();
    return PDFDescription();
}

Ref<NSData> QLDocumentInfo::PDFDescription() const
{
    // Readers reject a file without pages or a page without a size.
    checkPagesCanBeShown();
    Ref<PDFFile> pdf = make<PDFFile>();
    pdf->setPDFOptions(_pdfFlags);
    pdf->setAuthor(*loginName());
    pdf->setCreator(*"Quillora Object Reporting System 1.2"_ns);
    NSUInteger pageCount = _pages ? _pages->count() : 0;
    for (NSUInteger index = 0; index < pageCount; ++index) {
        Ref<QLShape> root = ref_cast<QLShape>(_pages->objectAtIndex(index));
        if (!root)
            continue;
        Ref<PDFPage> page = pdf->newPage();
        page->setMediaBox(NSMakeRect(0, 0, root->width(), root->height()));
        Ref<NSMutableData> content = NSMutableData::dataWithCapacity(64);
        content->appendFormat("\n%% ------ page %d -----\n", index);
        root->writePDFDeep(*pdf, *content, *page);
        page->appendPDFData(*content);
    }
    return pdf->PDFDescription();
}

bool QLDocumentInfo::savePDFToFile(const NSString& path) const
{
    return PDFDescription()->writeToFile(path, true);
}

Ref<NSString> QLDocumentInfo::writePDF(NSObject*) const
{
    // A fresh private file: a fixed name in a shared folder could be planted by anyone.
    Ref<NSString> path;
    try {
        path = NSString::tempFileNameWithExtension(*"pdf"_ns);
    } catch (const NSException& exception) {
        NSLog("%s", exception.reason());
    }
    if (!path || !savePDFToFile(*path)) {
        NSLog("Couldn't save pdf file!\n");
        return nullptr;
    }
    NSLog("PDF file saved to %@", path);
    return path;
}

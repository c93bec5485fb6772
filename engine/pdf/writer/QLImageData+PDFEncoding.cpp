/*
 * Keeps one page object for each page number in a dictionary held by the image data, so a repeated
 * request gets the same object. The first page takes its reader from the image data, and later
 * pages borrow it from a page already kept.
 */
#include "engine/pdf/writer/QLImageData+PDFEncoding.h"

#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/pdf/writer/PDFImagePage.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

namespace ql {

Ref<NSString> PDFNameOfImageData(const QLImageData& imageData)
{
    return imageData.name();
}

Ref<PDFImagePage> imagePageForPageNumber(QLImageData& imageData, int pageNumber)
{
    Ref<NSMutableDictionary> pages = imageData.imagePageDict();
    Ref<NSNumber> key = NSNumber::numberWithInt(pageNumber);
    if (pages) {
        if (Ref<PDFImagePage> page = ref_cast<PDFImagePage>(pages->objectForKey(key.get())))
            return page;
    }
    Ref<QLImageReader> reader;
    if (pages && pages->count() > 0)
        reader = static_ref_cast<PDFImagePage>(pages->entries().front().second)->imageReader();
    else
        reader = imageData.imageReader();
    // Nothing has been stored yet, so a later call tries again.
    if (!reader)
        return nullptr;
    if (!pages) {
        pages = NSMutableDictionary::dictionaryWithCapacity(4);
        imageData.setImagePageDict(pages);
    }
    // The page takes the reader over; later calls fetch it back through imageReader().
    Ref<PDFImagePage> page = PDFImagePage::pageForImageReaderPageName(std::move(reader), pageNumber,
                                                                      *PDFNameOfImageData(imageData));
    pages->setObjectForKey(page, key);
    return page;
}

} // namespace ql

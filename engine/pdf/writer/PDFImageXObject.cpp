/*
 * Places a picture in a PDF file once and gives back its resource name on later requests. The
 * file's derived objects are the memory for this: a source maps to its PDFImageXObject after
 * success and to NSNull after failure, the source being the image data or, for multi-page data,
 * the page object. The stream is encoded first and listed afterwards, so an exception from the
 * encoder only leaves cross-reference entries to take back.
 */
#include "engine/pdf/writer/PDFImageXObject.h"

#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFImagePage.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "engine/pdf/writer/QLImageData+PDFEncoding.h"
#include "engine/pdf/writer/QLImageReader+PDFEncoding.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNull.h"

#include <new>

namespace {

// The first of name, name.type, name.type2, ... that no other picture of the file uses.
Ref<NSString> unusedResourceName(PDFFile& file, const NSString& name, const NSString& type)
{
    // If "logo" is taken and the type is "TIFF", the candidates are "logo.TIFF", "logo.TIFF2",
    // "logo.TIFF3". The count starts at 2 because the name without a number is the first.
    Ref<NSMutableDictionary> images = file.imageDict();
    if (!images->objectForKey(&name))
        return NSString::stringWithString(name);
    Ref<NSString> typed = NSString::stringWithFormat("%@.%@", name, type);
    Ref<NSString> candidate = typed;
    for (int number = 2; images->objectForKey(candidate.get()); ++number)
        candidate = NSString::stringWithFormat("%@%d", typed, number);
    return candidate;
}

} // namespace

PDFImageXObject::PDFImageXObject(Ref<NSString> name, Ref<PDFStream> stream)
    : _name(std::move(name)), _stream(std::move(stream))
{
}

PDFImageXObject::~PDFImageXObject() = default;

Ref<NSString> PDFImageXObject::resourceNameForImage(PDFFile& file, QLImageData& imageData, int pageNumber)
{
    Ref<PDFImagePage> page;
    Ref<NSObject> source(&imageData);
    if (!imageData.imageReaderClass()) {
        // The NSNull mark set below makes this test fail the next time, so the message is logged
        // once per file.
        if (!file.derivedObjectForSource(imageData)) {
            NSLog("Error reading %@ : no reader for pictures of type \"%@\"\n", imageData.name(), imageData.type());
            file.setDerivedObjectForSource(NSNull::null(), source);
        }
        return nullptr;
    }
    if (imageData.isMultiplePage()) {
        // A source whose reader failed is marked under the image data itself.
        if (file.derivedObjectForSource(imageData))
            return nullptr;
        // A negative page number stands for the first page, index 0.
        page = ql::imagePageForPageNumber(imageData, pageNumber < 0 ? 0 : pageNumber);
        if (!page) {
            file.setDerivedObjectForSource(NSNull::null(), source);
            return nullptr;
        }
        source = page;
    }
    // A hit ends the work either way: NSNull fails the cast and gives nullptr without another
    // decoding attempt, a placed picture gives the name it already has.
    if (Ref<NSObject> known = file.derivedObjectForSource(*source)) {
        auto* placed = dynamic_cast<PDFImageXObject*>(known.get());
        return placed ? placed->_name : nullptr;
    }
    // The shared image dictionary must outlive a failed attempt: pages refer to it.
    file.imageDict();
    PDFXRefTable& table = file.crossRefTable();
    // Encoding may add entries to the table before it throws. The mark is taken after imageDict(),
    // so entries made by that call stay when the later ones are removed.
    NSUInteger mark = table.entryCount();
    try {
        Ref<NSString> name = unusedResourceName(
            file, page ? *page->PDFName() : *ql::PDFNameOfImageData(imageData), *imageData.type());
        Ref<PDFStream> stream;
        if (page) {
            stream = page->PDFXObject(file, *name);
        } else {
            Ref<QLImageReader> reader = imageData.imageReader();
            if (!reader) {
                file.setDerivedObjectForSource(NSNull::null(), source);
                return nullptr;
            }
            stream = ql::PDFImageStream(*reader, file, *name);
        }
        Ref<PDFImageXObject> placed = make<PDFImageXObject>(name, std::move(stream));
        // Listing comes after the stream exists; if encoding throws, the image dictionary has no
        // entry for this picture and its name stays free.
        file.addImage(placed);
        file.setDerivedObjectForSource(placed, source);
        return name;
    } catch (const NSException& exception) {
        NSLog("Error reading %@ : %s\n", imageData.name(), exception.reason());
    } catch (const std::bad_alloc&) {
        NSLog("Error reading %@ : %s\n", imageData.name(), "out of memory");
    }
    // Reached only from the handlers above. With a mark of 40 and two entries added before the
    // exception, those two go.
    table.removeEntriesAfter(mark);
    file.setDerivedObjectForSource(NSNull::null(), source);
    return nullptr;
}

void PDFImageXObject::writePDF(PDFFile& file, NSMutableData& stream) const
{
    _stream->writePDF(file, stream);
}

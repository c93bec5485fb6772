/*
 * Stores a picture's bytes or, without them, the type expected later, together with a page number.
 * The archive follows the same split: it holds either ImageData or Type, and reading picks its
 * branch by whether ImageData is present. Type and page number changes are recorded for undo under
 * names that setUpClass registers.
 */
#include "engine/model/QLImage.h"

#include "engine/archive/QLArchiver.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"

namespace {

constexpr const char* setTypeName = "setType:";
constexpr const char* setPageNumberName = "setPageNumber:";

} // namespace

QLImage::QLImage() = default;

QLImage::~QLImage() = default;

void QLImage::setUpClass(Class& record)
{
    record.addMethod(setTypeName, &QLImage::setType);
    record.addMethod(setPageNumberName, &QLImage::setPageNumber);
}

void QLImage::setImageData(Ref<QLImageData> imageData)
{
    _imageData = std::move(imageData);
}

Ref<NSString> QLImage::type() const
{
    if (_imageData)
        return _imageData->type();
    return _type;
}

void QLImage::setType(Ref<NSString> type)
{
    ql::recordUndo(*this, SEL(setTypeName), {Value::ofObject(_type)});
    _type = std::move(type);
}

void QLImage::setPageNumber(int pageNumber)
{
    ql::recordUndo(*this, SEL(setPageNumberName), {Value::ofInt(_pageNumber)});
    _pageNumber = pageNumber;
    // Another page means another picture in the same bounds.
    setNeedsDisplay(true);
}

void QLImage::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    // A _type kept beside image data is not written; type() ignores it in that state too.
    if (_imageData)
        archiver.writeObjectWithName(_imageData.get(), "ImageData");
    else
        archiver.writeStringWithName(_type.get(), "Type");
    archiver.writeIntWithName(_pageNumber, "PageNumber");
}

void QLImage::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    if (archiver.hasValueNamed("ImageData")) {
        Ref<NSObject> stored = archiver.readObjectWithName("ImageData");
        // A nil result passes and leaves the image without data; any other class raises here,
        // because the static cast below does no check of its own.
        if (stored && !dynamic_cast<QLImageData*>(stored.get()))
            NSException::raiseFormat(NSGenericException, "%@: the image data of an image is a %@",
                                     ql::archiveNameForMessages(archiver), stored->className());
        setImageData(static_ref_cast<QLImageData>(stored));
    } else {
        setName(archiver.readNSStringWithName("Name"));
        setType(archiver.readNSStringWithName("Type"));
    }
    // Older images have no page number: they read as 0.
    _pageNumber = archiver.readIntWithName("PageNumber");
}

// QLImage(Reports): a template image without bytes takes them from the report's data: a path to
// an image file or the image data itself, found under the image's name.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLImage.h"

#include "engine/foundation/QLEngineState.h"

#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/report/QLReportPrivate.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <cstdint>

namespace {

// The image file a path from data names, when the run allows reading it; nil otherwise. A file
// that cannot be read leaves the image empty rather than failing the report.
Ref<QLImageData> imageDataFromPath(const QuilloraRun& run, const NSString& path)
{
    Ref<NSString> allowed = run.allowedImagePath(path);
    if (!allowed)
        return nullptr;
    QLEngineState::the().imageFilesRead().insert(allowed->UTF8String());
    try {
        return QLImageData::imageDataWithPath(*allowed);
    } catch (const NSException& exception) {
        NSLog("Error reading %@ : %s\n", allowed, exception.reason());
        return nullptr;
    }
}

} // namespace

Ref<QLShape> QLImage::filledCopy()
{
    Ref<QLImage> copy = static_ref_cast<QLImage>(this->copy());
    if (url() && url()->length() > 0)
        ql::setFilledUrl(*copy, filledCopyOfUrl());
    QuilloraRun* run = quillora();
    if (_imageData || !run)
        return copy;
    Ref<NSObject> value = name() ? ql::valueForKeyChain(*run, *name()) : nullptr;
    Ref<NSString> type = ref_cast<NSString>(ql::valueForKeyChain(*run, *NSString::stringWithUTF8String("imageType")));
    if (!type)
        type = this->type();
    if (auto* path = dynamic_cast<NSString*>(value.get())) {
        copy->setImageData(imageDataFromPath(*run, *path));
    } else if (auto* data = dynamic_cast<NSData*>(value.get())) {
        // Named by the data's identity, so distinct data never share a name.
        Ref<NSString> imageName
            = NSString::stringWithFormat("%llu", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(data)));
        copy->setImageData(QLImageData::imageDataWithDataNameType(Ref<NSData>(data), *imageName,
                                                                  type ? *type : *NSString::string()));
    }
    if (type)
        copy->setType(type);
    return copy;
}

void QLImage::sizeToFit()
{
    if (!widthSizesToFit() && !heightSizesToFit())
        return;
    if (!_imageData)
        return;
    Ref<QLImageReader> reader = _imageData->imageReader();
    if (!reader)
        return;
    NSSize pixels = NSMakeSize(static_cast<float>(reader->pixelsWide()), static_cast<float>(reader->pixelsHigh()));
    if (pixels.width != width() || pixels.height != height())
        setSizeUsingGrowthFlags(pixels);
}

/*
 * Finds or makes the window system's representation for a page of image data and checks whether
 * data can be shown as a picture. A request looks in the cache held by the image data, then picks
 * a representation class, then asks that class for a result in the richest way it supports. The
 * readability checks go through the same path, so a picture that passes already has its first page
 * cached. Failures come back as null or false, with a reason from the checks.
 */
#include "designer/editor/QLImageData+AppKit.h"

#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSImageRep.h"

namespace ql {

namespace {

Class* repClassForImageData(const QLImageData& imageData)
{
    // A type that is present decides alone: when no class is registered for it, the bytes are not
    // tried.
    if (imageData.type() && imageData.type()->length() > 0)
        return NSImageRep::imageRepClassForFileType(*imageData.type());
    return imageData.data() ? NSImageRep::imageRepClassForData(*imageData.data()) : nullptr;
}

Ref<NSImageRep> makeImageRep(const Class& repClass, const Ref<NSData>& data, int pageNumber)
{
    // A class that knows pages is preferred. The two fallbacks below take no page number, so any
    // page gives what the class makes of the data as a whole.
    if (repClass.respondsToSelector(SEL("imageRepWithData:pageNumber:"))) {
        const Value arguments[] = {Value::ofObject(data), Value::ofInt(pageNumber)};
        return ref_cast<NSImageRep>(repClass.performClassSelector(SEL("imageRepWithData:pageNumber:"), arguments).objectValue());
    }
    if (repClass.respondsToSelector(SEL("imageRepsWithData:"))) {
        const Value arguments[] = {Value::ofObject(data)};
        Ref<NSArray> reps = ref_cast<NSArray>(repClass.performClassSelector(SEL("imageRepsWithData:"), arguments).objectValue());
        // Several representations are reduced to the deepest bitmap; those that are not bitmaps
        // are dropped.
        return reps ? deepestRep(*reps) : nullptr;
    }
    return NSImageRep::imageRepOfClassWithData(repClass, data);
}

int depthOf(const NSBitmapImageRep& rep)
{
    // Alpha adds no colour: 8-bit RGB with alpha counts (4 - 1) * 8 = 24, the same as without it.
    return (rep.samplesPerPixel() - (rep.hasAlpha() ? 1 : 0)) * rep.bitsPerSample();
}

} // namespace

Ref<NSImageRep> imageRepForPageNumber(QLImageData& imageData, int pageNumber)
{
    // Number objects compare by value, so a new key finds the entry stored by an earlier call.
    Ref<NSNumber> key = NSNumber::numberWithInt(pageNumber);
    if (imageData.imageRepDict()) {
        if (auto cached = ref_cast<NSImageRep>(imageData.imageRepDict()->objectForKey(key.get())))
            return cached;
    }
    Class* repClass = repClassForImageData(imageData);
    if (!repClass || !imageData.data())
        return nullptr;
    Ref<NSImageRep> rep = makeImageRep(*repClass, imageData.data(), pageNumber);
    // Returning before the store means a failure is not remembered, and the next request tries
    // again.
    if (!rep)
        return nullptr;
    if (!imageData.imageRepDict())
        imageData.setImageRepDict(NSMutableDictionary::dictionary());
    imageData.imageRepDict()->setObjectForKey(rep, key);
    return rep;
}

Ref<NSImageRep> imageRep(QLImageData& imageData)
{
    return imageRepForPageNumber(imageData, 1);
}

Ref<NSBitmapImageRep> deepestRep(const NSArray& reps)
{
    Ref<NSBitmapImageRep> deepest;
    int deepestDepth = 0;
    for (const Ref<NSObject>& object : reps) {
        auto rep = ref_cast<NSBitmapImageRep>(object);
        if (!rep)
            continue;
        int depth = depthOf(*rep);
        // Depths of 8, 24 and 24 select the second bitmap, because an equal depth does not replace
        // it.
        if (depth > deepestDepth) {
            deepest = rep;
            deepestDepth = depth;
        }
    }
    return deepest;
}

bool isReadableImageData(QLImageData& imageData, std::string& problem)
{
    // Either an engine reader or a representation class is enough to pass this test.
    if (!imageData.imageReaderClass() && !NSImageRep::imageRepClassForFileType(*imageData.type())) {
        problem = "its type is not a picture type";
        return false;
    }
    // Types without an engine reader skip the first half, but a representation has to be made in
    // every case.
    if ((imageData.imageReaderClass() && !imageData.imageReader()) || !imageRep(imageData)) {
        problem = "the picture cannot be read";
        return false;
    }
    return true;
}

Ref<QLImageData> readableImageData(const NSString& path, std::string& problem)
{
    Ref<QLImageData> imageData;
    // Loading raises on failure; the exception becomes a reason here so that callers deal with one
    // kind of failure.
    try {
        imageData = QLImageData::imageDataWithPath(path);
    } catch (const NSException& exception) {
        problem = exception.reason();
        return nullptr;
    }
    return isReadableImageData(*imageData, problem) ? imageData : nullptr;
}

} // namespace ql

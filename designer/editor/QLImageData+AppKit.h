// QLImageData(AppKit): the window system's representation of image data, one per page, made
// by the representation class registered for the data's type (or, without a type, the class
// that accepts the bytes) and cached in the image data.
#pragma once

#include "platform/foundation/Ref.h"

#include <string>

class NSArray;
class NSBitmapImageRep;
class NSImageRep;
class NSString;
class QLImageData;

namespace ql {

// Pages count from 1. nil when no class takes the data or the class cannot make one; only a
// representation that was made is cached.
Ref<NSImageRep> imageRepForPageNumber(QLImageData& imageData, int pageNumber);
Ref<NSImageRep> imageRep(QLImageData& imageData);
// The bitmap with the most colour bits: (samples per pixel, less 1 with alpha) times bits per
// sample; the first wins a tie; nil for no bitmaps or when every depth is 0.
Ref<NSBitmapImageRep> deepestRep(const NSArray& reps);

// Picture bytes are outside input: whether the engine's readers (and a representation class)
// take the image data; the reason when not.
bool isReadableImageData(QLImageData& imageData, std::string& problem);
// The image data of the file when it can be read as a picture; nil (with the reason) for a file
// that is missing, of an unknown type or damaged.
Ref<QLImageData> readableImageData(const NSString& path, std::string& problem);

} // namespace ql

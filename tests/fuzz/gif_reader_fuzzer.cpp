// Any bytes as a GIF picture, decoded in RGB and then in indexed mode.
#include "engine/images/QLGIFReader.h"
#include "tests/fuzz/ImageReaderFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ref<QLGIFReader> reader = make<QLGIFReader>();
    if (!initialiseImageReader(*reader, data, size))
        return 0;
    checkImageBitmap(*reader);
    reader->setUsesIndexedColor(true);
    checkImageBitmap(*reader);
    return 0;
}

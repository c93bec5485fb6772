// Any bytes as a JPEG picture.
#include "engine/images/QLJPEGReader.h"
#include "tests/fuzz/ImageReaderFuzzing.h"

// The bitmap is checked only if the reader could be initialised; other input simply ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ref<QLJPEGReader> reader = make<QLJPEGReader>();
    if (initialiseImageReader(*reader, data, size))
        checkImageBitmap(*reader);
    return 0;
}

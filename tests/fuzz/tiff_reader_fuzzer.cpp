// Any bytes as a TIFF picture.
#include "engine/images/QLTIFFReader.h"
#include "tests/fuzz/ImageReaderFuzzing.h"

// The bitmap is checked only if the reader could be initialised; other input simply ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ref<QLTIFFReader> reader = make<QLTIFFReader>();
    if (initialiseImageReader(*reader, data, size))
        checkImageBitmap(*reader);
    return 0;
}

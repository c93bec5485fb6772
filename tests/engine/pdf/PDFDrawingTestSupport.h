// Helpers of the PDF drawing tests: the hand-written fixture fonts (tests/fixtures/pdf/Fonts),
// searched before the framework's fonts, and the text of content streams.
#pragma once

#include "engine/text/QLAFM.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSData.h"

#include <string>

class PDFFile;

// The fixture font (or a framework font) at that size; fails the test when it is missing.
Ref<QLFont> drawingTestFont(const char* name, float size);
Ref<QLAFM> drawingTestMetrics(const char* name);
// What the writer appends to an empty buffer, as text.
template <class Writer>
std::string written(Writer&& writer)
{
    Ref<NSMutableData> stream = NSMutableData::data();
    writer(*stream);
    return std::string(stream->view());
}
// The body of the indirect object that the reference ("7 0 R") names, between its "obj" and
// "endobj" lines; empty when the file has no such object.
std::string objectBody(const std::string& pdf, const std::string& reference);
// The reference that follows the key ("/FontFile 9 0 R") in the text; empty when there is none.
std::string referenceAfter(const std::string& text, const std::string& key);
// The number of non-overlapping occurrences of the text.
std::size_t occurrences(const std::string& text, const std::string& fragment);

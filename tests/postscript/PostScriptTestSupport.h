// Helpers of the PostScript bundle's tests: reports built in memory in the framework's fonts,
// and the bundle's output checked with the real tools (tests/support/PostScriptTools.h).
#pragma once

#include "engine/graphics/QLColor.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLText.h"

#include <initializer_list>
#include <string>

// A document of the pages given, with the orientation given (0 portrait, 1 landscape).
Ref<QLDocumentInfo> documentOfPages(std::initializer_list<Ref<QLShape>> pages, int orientation = 0);
// A page of that size holding the shapes.
Ref<QLShape> pageOfSize(NSSize size, std::initializer_list<Ref<QLShape>> children);
// A text box of that frame in a framework font ("Helvetica" at 12 unless told).
Ref<QLText> textInBox(const std::string& text, NSRect frame, const char* fontName = "Helvetica", float size = 12,
                      bool underlined = false);
// A rectangle filled and/or stroked in the colours given (nil: not drawn).
Ref<QLShape> rectangle(NSRect frame, Ref<QLColor> fill, Ref<QLColor> stroke = nullptr, float lineWidth = 1);
// The report's PostScript through the bundle, as text.
std::string postScriptOf(QLDocumentInfo& document);
// The text pdftotext reads from PDF data, blanks and line ends made single spaces.
std::string textOfPDF(const std::string& pdf);
// Runs of blanks and line ends made single spaces, none at the ends.
std::string normalizedText(const std::string& text);
// Writes the page as a PNG into the folder QUILLORA_SCREENSHOTS names, when it is set.
void keepPageImage(const std::string& postScript, int page, const std::string& name);

// QLAFM(PDFEncoding): font metrics as PDF font dictionaries, descriptors, encodings and embedded
// font programs.
#pragma once

#include "engine/pdf/writer/PDFInlineDictionary.h"
#include "engine/text/QLAFM.h"
#include "platform/foundation/NSData.h"

class PDFFile;
class PDFStream;

// The PDF font types PDFFontType answers, compared by identity ("Type1", "MMType1", "Type3",
// "TrueType").
extern const char* const PDFTypeOneFontType;
extern const char* const PDFMultipleMasterFontType;
extern const char* const PDFTypeThreeFontType;
extern const char* const PDFTrueTypeFontType;

namespace ql::pdf {

// A Type 1 font under one of the 14 names every PDF reader knows; never embedded.
bool isBase14Font(const QLAFM& afm);
// The font's resource name, "Font%d" with a process-wide counter, given on first request to each
// font name and kept for the process, across files.
Ref<NSString> PDFNameForFont(const QLAFM& afm);
Ref<NSString> PDFName(const QLAFM& afm);
// One of the PDF font type constants; composite and unknown font types raise.
const char* PDFFontType(const QLAFM& afm);
// The font descriptor's /Flags: fixed pitch 1, serif 2, standard encoding 32, italic 64.
int PDFFontFlags(const QLAFM& afm);
Ref<NSString> baseFontName(const QLAFM& afm);
// The font dictionary; it registers the font's encoding, descriptor and font file. The metrics'
// value encoder.
void writeAFMPDF(const QLAFM& afm, PDFFile& file, NSMutableData& stream);
// The font descriptor dictionary, with the font program when the file embeds fonts.
Ref<PDFInlineDictionary> PDFFontDescriptor(const QLAFM& afm, PDFFile& file);
// The font program as a stream with its section lengths.
Ref<PDFStream> PDFFontFile(const QLAFM& afm, PDFFile& file);
// The encoding dictionary: the differences from the font's own encoding by code.
Ref<PDFInlineDictionary> PDFFontEncoding(const QLAFM& afm);

} // namespace ql::pdf

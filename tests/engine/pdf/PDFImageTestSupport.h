// Helpers of the PDF image tests: image shapes over image data, a one-page file that draws them,
// and what qpdf, pdfimages, pdftotext and pdftoppm make of a written file.
#pragma once

#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/pdf/writer/PDFFile.h"

#include <string>
#include <vector>

Ref<QLImageData> testImageData(const std::string& bytes, const char* name, const char* type);
// The shape shows the 1-based page of the image data in the frame.
Ref<QLImage> imageShape(Ref<QLImageData> data, NSRect frame, int pageNumber = 1);
// A new page of 200 x 200 points in the file with the images drawn on it; answers the whole
// file, and the page's content through `content` when given.
std::string documentWithImages(PDFFile& file, const std::vector<Ref<QLImage>>& images, std::string* content = nullptr);

// qpdf --check's verdict: empty when the file passes, else what qpdf said.
std::string qpdfProblems(const std::string& pdf);
// The text pdftotext reads from the file.
std::string textOfPDF(const std::string& pdf);
// The grey level of a pixel of the first page as pdftoppm paints it at 72 dpi, x from the left
// and y from the top; -1 when it cannot be rendered.
int greyAt(const std::string& pdf, int x, int y);

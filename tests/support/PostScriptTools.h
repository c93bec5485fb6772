// Checks of PostScript output with real tools: Ghostscript reads and renders it, ps2pdf turns
// it into PDF for pdfinfo and pdftotext; pdftoppm renders PDF to compare with. Every helper
// removes the files it made.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct ProgramResult {
    int status = -1;
    // Standard output and standard error together.
    std::string output;
};

// Runs a program with an argument vector (no shell), its standard input read from `input`.
ProgramResult runProgram(const std::vector<std::string>& arguments, std::string_view input = {});

// Ghostscript's complaints (gs -dSAFER to the nullpage device); empty when it reads the whole
// document without error.
std::string ghostscriptErrors(const std::string& postScript);

struct PDFPageBox {
    double width = 0;
    double height = 0;
    int rotation = 0;
};
// Whether ps2pdf keeps every page as drawn or turns pages by their orientation comments and text,
// as it does by default.
enum class PageTurning { Never, AsConvertersDo };
// The pages of the document after ps2pdf, as pdfinfo reports them.
std::vector<PDFPageBox> pdfPageBoxes(const std::string& postScript, PageTurning turning = PageTurning::Never);
// The text of the document after ps2pdf, as pdftotext reads it.
std::string pdfText(const std::string& postScript);

// One page as Ghostscript paints it, in RGB.
class RenderedPage {
public:
    RenderedPage(int width, int height, std::vector<unsigned char> pixels);
    int width() const { return _width; }
    int height() const { return _height; }
    // x from the left, y from the bottom, as in PostScript's default space at 72 dpi.
    std::array<int, 3> pixel(int x, int y) const;

private:
    int _width;
    int _height;
    std::vector<unsigned char> _pixels;
};
RenderedPage renderPage(const std::string& postScript, int page, int dotsPerInch = 72);
// One page of PDF data as pdftoppm paints it, in RGB.
RenderedPage renderPDFPage(const std::string& pdf, int page, int dotsPerInch = 72);
// The share of pixels (0 to 1) of which some channel differs by more than the tolerance; 1 when
// the sizes differ.
double differingShare(const RenderedPage& first, const RenderedPage& second, int tolerance);
// Writes the page as a PNG file, for a person to look at.
void writePagePNG(const std::string& postScript, int page, const std::string& path, int dotsPerInch = 72);

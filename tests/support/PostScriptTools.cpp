/*
 * Hands PostScript or PDF to command-line tools and turns what they write into values a test can
 * compare. The helpers work in scratch folders of their own, start the tool through runProgram and
 * read its result before the folder is removed on return. Text reports are returned or parsed into
 * page boxes; page images travel as PPM files into RenderedPage, which differingShare compares
 * pixel by pixel. A failed conversion to PDF or a failed render for comparison throws
 * std::runtime_error.
 */
#include "tests/support/PostScriptTools.h"

#include "tests/support/TestSupport.h"

#include "platform/foundation/Format.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string, which readPPM then rejects.
std::string readWholeFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

void writeWholeFile(const std::string& path, std::string_view bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a program is started on it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A temporary folder that goes when the helper returns.
class ScratchFolder {
public:
    ScratchFolder() : _path(makeTemporaryDirectory()) {}
    ~ScratchFolder() { std::filesystem::remove_all(_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// The file name is fixed, so a folder holds one document and a second call replaces it.
std::string writePostScript(const ScratchFolder& folder, const std::string& postScript)
{
    std::string path = folder.file("document.ps");
    writeWholeFile(path, postScript);
    return path;
}

// The path returned is good only as long as the caller's folder lives.
std::string convertToPDF(const ScratchFolder& folder, const std::string& postScript,
                         PageTurning turning = PageTurning::Never)
{
    std::string pdf = folder.file("document.pdf");
    std::string rotation = turning == PageTurning::Never ? "-dAutoRotatePages=/None" : "-dAutoRotatePages=/PageByPage";
    ProgramResult result = runProgram({"ps2pdf", rotation, writePostScript(folder, postScript), pdf});
    if (result.status != 0)
        throw std::runtime_error("ps2pdf failed: " + result.output);
    return pdf;
}

} // namespace

// Input and output go through files instead of pipes, so neither process can block on a full pipe
// and the output needs no reading while the program runs.
ProgramResult runProgram(const std::vector<std::string>& arguments, std::string_view input)
{
    ScratchFolder folder;
    std::string inputPath = folder.file("input");
    std::string outputPath = folder.file("output");
    writeWholeFile(inputPath, input);
    // The pointers refer to the caller's strings, and the list ends with the null that execvp
    // requires. It is built before the fork, leaving the child little to do but open files and
    // start the program.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int in = open(inputPath.c_str(), O_RDONLY);
        int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and stdio flushing of the copied parent. As in shells, 127
        // below means the program could not be started; 126 here means a file could not be opened.
        if (in < 0 || out < 0)
            _exit(126);
        dup2(in, STDIN_FILENO);
        // Both streams share one open file and thus one position, so they append to each other's
        // text instead of overwriting it.
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramResult result;
    // A program ended by a signal has no exit status and is reported as -1, which callers treat as
    // failure like any nonzero value.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = readWholeFile(outputPath);
    return result;
}

std::string ghostscriptErrors(const std::string& postScript)
{
    ScratchFolder folder;
    ProgramResult result = runProgram(
        {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage", writePostScript(folder, postScript)});
    // A failure without any message still yields text, so an empty answer means success.
    if (result.status != 0 && result.output.empty())
        return "gs failed with status " + std::to_string(result.status);
    return result.output;
}

std::vector<PDFPageBox> pdfPageBoxes(const std::string& postScript, PageTurning turning)
{
    ScratchFolder folder;
    std::string pdf = convertToPDF(folder, postScript, turning);
    // Naming a page range makes pdfinfo print a size and a rotation line per page, here for up to
    // 1000 pages.
    ProgramResult info = runProgram({"pdfinfo", "-f", "1", "-l", "1000", pdf});
    std::vector<PDFPageBox> boxes;
    std::istringstream lines(info.output);
    std::string line;
    while (std::getline(lines, line)) {
        // "Page    1 size: 595 x 842 pts (A4)" and "Page    1 rot:  90"
        if (line.rfind("Page ", 0) != 0)
            continue;
        std::istringstream words(line);
        std::string page, number, kind;
        words >> page >> number >> kind;
        if (kind == "size:") {
            std::string width, times, height;
            words >> width >> times >> height;
            boxes.push_back({ql::parseDouble(width).value_or(-1), ql::parseDouble(height).value_or(-1), 0});
        } else if (kind == "rot:" && !boxes.empty()) {
            std::string rotation;
            words >> rotation;
            boxes.back().rotation = static_cast<int>(ql::parseInteger(rotation).value_or(-1));
        }
    }
    return boxes;
}

std::string pdfText(const std::string& postScript)
{
    ScratchFolder folder;
    std::string pdf = convertToPDF(folder, postScript);
    // The final "-" sends the text to standard output, where runProgram collects it.
    return runProgram({"pdftotext", "-enc", "UTF-8", pdf, "-"}).output;
}

RenderedPage::RenderedPage(int width, int height, std::vector<unsigned char> pixels)
    : _width(width), _height(height), _pixels(std::move(pixels))
{
}

std::array<int, 3> RenderedPage::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        throw std::out_of_range("pixel outside the page");
    // Rows are stored from the top while y counts from the bottom. On a 3 × 2 page, pixel (1, 0)
    // is in stored row 1, at byte (1 × 3 + 1) × 3 = 12.
    std::size_t offset = (static_cast<std::size_t>(_height - 1 - y) * _width + x) * 3;
    return {_pixels[offset], _pixels[offset + 1], _pixels[offset + 2]};
}

namespace {

// "P6", width, height and 255, each after blanks or "#" comment lines, then the pixels.
RenderedPage readPPM(const std::string& bytes)
{
    std::size_t start = 0;
    auto nextField = [&] {
        while (start < bytes.size()) {
            if (bytes[start] == '#')
                start = bytes.find('\n', start);
            else if (std::isspace(static_cast<unsigned char>(bytes[start])))
                ++start;
            else
                break;
        }
        std::size_t end = bytes.find_first_of(" \t\r\n", start);
        std::string field = bytes.substr(start, end - start);
        // Steps over exactly one blank. After the maximum value this leaves start at the first
        // pixel byte, even if that byte looks like a blank.
        start = end + 1;
        return field;
    };
    std::string magic = nextField();
    int width = static_cast<int>(ql::parseInteger(nextField()).value_or(0));
    int height = static_cast<int>(ql::parseInteger(nextField()).value_or(0));
    int maximum = static_cast<int>(ql::parseInteger(nextField()).value_or(0));
    // Fields that do not parse count as 0, so an empty or damaged file fails here, as does one
    // with too few pixel bytes.
    if (magic != "P6" || maximum != 255 || bytes.size() < start + std::size_t(width) * height * 3)
        throw std::runtime_error("no usable image was written");
    return RenderedPage(width, height, std::vector<unsigned char>(bytes.begin() + start, bytes.end()));
}

} // namespace

RenderedPage renderPage(const std::string& postScript, int page, int dotsPerInch)
{
    ScratchFolder folder;
    std::string image = folder.file("page.ppm");
    std::string pageNumber = std::to_string(page);
    // First and last page are the same, so the output file holds a single image.
    ProgramResult result = runProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=ppmraw",
                                       "-r" + std::to_string(dotsPerInch), "-dFirstPage=" + pageNumber,
                                       "-dLastPage=" + pageNumber, "-sOutputFile=" + image,
                                       writePostScript(folder, postScript)});
    if (result.status != 0)
        throw std::runtime_error("gs failed: " + result.output);
    return readPPM(readWholeFile(image));
}

RenderedPage renderPDFPage(const std::string& pdf, int page, int dotsPerInch)
{
    ScratchFolder folder;
    std::string path = folder.file("document.pdf");
    writeWholeFile(path, pdf);
    std::string pageNumber = std::to_string(page);
    // pdftoppm adds ".ppm" to the name it is given, and -singlefile keeps the page number out of
    // it; the result is therefore page.ppm.
    ProgramResult result = runProgram({"pdftoppm", "-r", std::to_string(dotsPerInch), "-f", pageNumber, "-l",
                                       pageNumber, "-singlefile", path, folder.file("page")});
    if (result.status != 0)
        throw std::runtime_error("pdftoppm failed: " + result.output);
    return readPPM(readWholeFile(folder.file("page.ppm")));
}

double differingShare(const RenderedPage& first, const RenderedPage& second, int tolerance)
{
    if (first.width() != second.width() || first.height() != second.height())
        return 1;
    std::size_t differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            std::array<int, 3> one = first.pixel(x, y);
            std::array<int, 3> other = second.pixel(x, y);
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(one[channel] - other[channel]) > tolerance) {
                    ++differing;
                    // A pixel counts once however many channels differ: 5 such pixels on a 10 × 10
                    // page give 0.05. A difference equal to the tolerance is accepted.
                    break;
                }
            }
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(first.width()) * first.height());
}

void writePagePNG(const std::string& postScript, int page, const std::string& path, int dotsPerInch)
{
    ScratchFolder folder;
    std::string pageNumber = std::to_string(page);
    // The image goes to the caller's path, outside the scratch folder, and so stays after the
    // return.
    runProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=png16m", "-r" + std::to_string(dotsPerInch),
                "-dFirstPage=" + pageNumber, "-dLastPage=" + pageNumber, "-sOutputFile=" + path,
                writePostScript(folder, postScript)});
}

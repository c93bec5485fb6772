/*
 * Supports the PDF tests by producing comparable files, picking stream data out of their text,
 * checking their cross-reference table and running shell commands on them. The text helpers search
 * for exact keywords and line ends rather than parsing PDF, so they depend on the layout the
 * writer produces. Temporary files and tool output go into directories from
 * makeTemporaryDirectory().
 */
#include "tests/engine/pdf/PDFTestSupport.h"

#include "engine/pdf/writer/PDFLiteralString.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/Format.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace {

// The number that follows the keyword's line in the text, or nothing.
std::optional<long long> integerAfter(const std::string& text, const std::string& keyword, std::size_t from = 0)
{
    // The number ends at the next space or line end, or at the end of the text if neither follows.
    std::size_t position = text.find(keyword, from);
    if (position == std::string::npos)
        return std::nullopt;
    std::size_t start = position + keyword.size();
    std::size_t end = text.find_first_of("\n ", start);
    return ql::parseInteger(text.substr(start, end - start));
}

} // namespace

Ref<PDFFile> makeDatedFile(unsigned options)
{
    Ref<PDFFile> file = make<PDFFile>();
    file->setPDFOptions(options);
    std::string_view date(kFixedCreationDate);
    // The date without its parentheses, which the literal string writes.
    file->addInfoObjectForKey(make<PDFLiteralString>(NSString::stringWithUTF8String(date.substr(1, date.size() - 2))),
                              "CreationDate");
    return file;
}

std::string fileBytes(PDFFile& file)
{
    return std::string(file.PDFDescription()->view());
}

std::vector<std::string> streamContents(const std::string& pdf)
{
    std::vector<std::string> contents;
    const std::string open = "stream\n";
    const std::string close = "\nendstream";
    std::size_t position = 0;
    // A stream is recognised only where its dictionary closes on the line before the keyword. The
    // 3 added below skips ">>" and its line end.
    while ((position = pdf.find(">>\nstream\n", position)) != std::string::npos) {
        std::size_t start = position + 3 + open.size();
        std::size_t end = pdf.find(close, start);
        // A stream without an end stops the search; those found before it are still returned.
        if (end == std::string::npos)
            break;
        contents.push_back(pdf.substr(start, end - start));
        // Going on from the end marker keeps the data just collected from being searched for
        // another stream.
        position = end;
    }
    return contents;
}

::testing::AssertionResult hasValidCrossReferences(const std::string& pdf)
{
    // The line end in front keeps "startxref" from matching, and the increment below steps over it
    // so that xref is the keyword's own offset. Searching backwards picks the last table in the
    // file.
    std::size_t xref = pdf.rfind("\nxref\n");
    if (xref == std::string::npos)
        return ::testing::AssertionFailure() << "no xref section";
    ++xref;
    std::optional<long long> startxref = integerAfter(pdf, "startxref\n", xref);
    if (!startxref || static_cast<std::size_t>(*startxref) != xref)
        return ::testing::AssertionFailure() << "startxref does not point at xref (" << xref << ")";
    std::optional<long long> count = integerAfter(pdf, "xref\n0 ", xref);
    std::optional<long long> size = integerAfter(pdf, "/Size ", xref);
    if (!count || !size || *count != *size)
        return ::testing::AssertionFailure() << "the section's count and /Size differ";
    // The 5 skips "xref" and its line end, so this finds the end of the "0 N" line and entries
    // begins right after it.
    std::size_t entries = pdf.find('\n', xref + 5) + 1;
    if (pdf.compare(entries, 20, "0000000000 65535 f \n") != 0)
        return ::testing::AssertionFailure() << "no free entry 0";
    // Entries are 20 bytes each, so entry N lies 20 * N bytes after entry 0. If the line for
    // object 3 starts with 0000000120, the bytes at offset 120 must be "3 0 obj" and a line end.
    for (long long number = 1; number < *count; ++number) {
        std::string line = pdf.substr(entries + 20 * static_cast<std::size_t>(number), 20);
        std::optional<long long> offset = ql::parseInteger(line.substr(0, 10));
        if (!offset || line.substr(10) != " 00000 n \n")
            return ::testing::AssertionFailure() << "bad entry line for object " << number << ": " << line;
        std::string expected = formatText("%d 0 obj\n", number);
        if (pdf.compare(static_cast<std::size_t>(*offset), expected.size(), expected) != 0)
            return ::testing::AssertionFailure() << "the entry of object " << number << " points elsewhere";
    }
    return ::testing::AssertionSuccess();
}

std::string writeTemporaryFile(const std::string& bytes, const std::string& name)
{
    std::string path = makeTemporaryDirectory() + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

ToolResult runTool(const std::string& command)
{
    std::string directory = makeTemporaryDirectory();
    std::string outputPath = directory + "/stdout";
    std::string errorPath = directory + "/stderr";
    // The redirections are appended to the command text, so in a pipeline they apply to its last
    // command.
    int status = std::system((command + " >" + outputPath + " 2>" + errorPath).c_str());
    ToolResult result;
    // A command that did not exit by itself, for instance one killed by a signal, is reported as
    // -1. One the shell cannot find gives 127.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = readFile(outputPath);
    result.errors = readFile(errorPath);
    return result;
}

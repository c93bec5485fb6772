// Helpers of the PDF writer's tests: whole files as text, their cross-reference checks, and the
// command-line PDF tools (qpdf, pdfinfo, pdftoppm) run on written files.
#pragma once

#include "engine/pdf/writer/PDFFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A fixed creation date, so that two files can be compared byte for byte.
inline constexpr const char* kFixedCreationDate = "(01 January 2000 00:00)";

// A new file dated kFixedCreationDate.
Ref<PDFFile> makeDatedFile(unsigned options = 0);
// The file's bytes (PDFDescription) as text.
std::string fileBytes(PDFFile& file);
// The bytes between "stream\n" and "\nendstream" of each stream, in file order.
std::vector<std::string> streamContents(const std::string& pdf);

// Every xref entry points at its "N 0 obj" line, startxref at "xref", /Size matches.
::testing::AssertionResult hasValidCrossReferences(const std::string& pdf);

struct ToolResult {
    int status = -1;
    std::string output;
    std::string errors;
};
// Writes the bytes to a new temporary file and answers its path.
std::string writeTemporaryFile(const std::string& bytes, const std::string& name);
// Runs a shell command; its standard output and error are collected.
ToolResult runTool(const std::string& command);

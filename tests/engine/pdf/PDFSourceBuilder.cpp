/*
 * Assembles PDF source in one byte string and notes where each object starts, so that
 * cross-reference sections can give exact offsets. Added objects gather in _section until table()
 * or xrefStream() lists them. Both finish in end(), which empties _section and keeps the section's
 * own offset for the next one's /Prev entry.
 */
#include "tests/engine/pdf/PDFSourceBuilder.h"

#include "platform/foundation/Format.h"

PDFSourceBuilder::PDFSourceBuilder(std::string header) : _bytes(std::move(header)) {}

PDFSourceBuilder& PDFSourceBuilder::object(int number, const std::string& body)
{
    // Taken before the append, so the offset is that of the number's first digit. A number used
    // again replaces its older offset here, while a section already written keeps the old one.
    _offsets[number] = _section[number] = _bytes.size();
    _bytes += formatText("%d 0 obj\n", number) + body + "\nendobj\n";
    return *this;
}

PDFSourceBuilder& PDFSourceBuilder::stream(int number, const std::string& entries, const std::string& data)
{
    std::string length = entries.find("/Length") == std::string::npos ? formatText("/Length %d ", data.size()) : "";
    return object(number, "<< " + length + entries + " >>\nstream\n" + data + "\nendstream");
}

PDFSourceBuilder& PDFSourceBuilder::raw(const std::string& bytes)
{
    _bytes += bytes;
    return *this;
}

std::string PDFSourceBuilder::previousEntry() const
{
    return _hasPrevious ? formatText(" /Prev %d", _previous) : "";
}

void PDFSourceBuilder::end(std::size_t offset)
{
    _bytes += formatText("startxref\n%d\n%%%%EOF\n", offset);
    _previous = offset;
    _hasPrevious = true;
    _section.clear();
}

std::size_t PDFSourceBuilder::table(const std::string& trailerEntries)
{
    std::size_t offset = _bytes.size();
    _bytes += "xref\n";
    // The first section alone carries free entry 0; later ones reach it through /Prev.
    if (!_hasPrevious)
        _bytes += "0 1\n0000000000 65535 f \n";
    // Each object gets a subsection of its own, so gaps between numbers need no care. An entry is
    // exactly 20 bytes, with the space before the line end.
    for (const auto& [number, objectOffset] : _section)
        _bytes += formatText("%d 1\n%010d 00000 n \n", number, objectOffset);
    _bytes += "trailer\n<< " + trailerEntries + previousEntry() + " >>\n";
    end(offset);
    return offset;
}

std::size_t PDFSourceBuilder::xrefStream(int number, const std::string& entries)
{
    std::size_t offset = _bytes.size();
    // The stream lists itself, so its offset must be known before the rows are built. Nothing is
    // appended until object() below, which therefore records the same offset.
    _section[number] = offset;
    std::string rows;
    std::string index;
    for (const auto& [objectNumber, objectOffset] : _section) {
        index += formatText(" %d 1", objectNumber);
        rows.push_back('\1');
        // Four bytes, highest first: offset 300 becomes 00 00 01 2C. With the type byte before and
        // two zero bytes after, a row has the 7 bytes that /W declares.
        for (int shift = 24; shift >= 0; shift -= 8)
            rows.push_back(static_cast<char>(objectOffset >> shift & 0xff));
        rows += std::string(2, '\0');
    }
    object(number, formatText("<< /Type /XRef /W [1 4 2] /Index [%s] /Length %d ", index, rows.size()) + entries
                       + previousEntry() + " >>\nstream\n" + rows + "\nendstream");
    end(offset);
    return offset;
}

// No section is written yet, so the caller must still end the file with table() or xrefStream().
// Both pages inherit the box and font of object 2; page 4 alone is cropped, to 100 by 50.
PDFSourceBuilder minimalTwoPageSource(const std::string& header)
{
    PDFSourceBuilder source(header);
    source.object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 100]"
                   " /Resources << /Font << /F1 7 0 R >> >> >>")
        .object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>")
        .object(4, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /CropBox [10 20 110 70] >>")
        .stream(5, "", "BT /F1 12 Tf 10 50 Td (one) Tj ET")
        .stream(6, "", "BT /F1 12 Tf 10 50 Td (two) Tj ET")
        .object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return source;
}

// Small PDF files for the reader's tests, written by hand with exact offsets: objects, then a
// cross-reference table or stream and a trailer per section, sections chained by /Prev.
#pragma once

#include <cstddef>
#include <map>
#include <string>

class PDFSourceBuilder {
public:
    explicit PDFSourceBuilder(std::string header = "%PDF-1.4\n");

    // "N 0 obj\n<body>\nendobj\n", listed in the next section.
    PDFSourceBuilder& object(int number, const std::string& body);
    // A stream object with a direct Length (unless the entries give one).
    PDFSourceBuilder& stream(int number, const std::string& entries, const std::string& data);
    // Any bytes.
    PDFSourceBuilder& raw(const std::string& bytes);

    // Ends a section with a cross-reference table of the objects added since the last one,
    // "trailer", << entries /Prev >>, startxref and %%EOF; answers the table's offset.
    std::size_t table(const std::string& trailerEntries);
    // The same with an uncompressed cross-reference stream (W [1 4 2]) as object number.
    std::size_t xrefStream(int number, const std::string& entries);

    std::size_t offsetOf(int number) const { return _offsets.at(number); }
    std::size_t size() const { return _bytes.size(); }
    const std::string& bytes() const { return _bytes; }

private:
    std::string previousEntry() const;
    void end(std::size_t offset);

    std::string _bytes;
    std::map<int, std::size_t> _offsets;
    std::map<int, std::size_t> _section;
    std::size_t _previous = 0;
    bool _hasPrevious = false;
};

// The pages of a minimal file: catalog 1, page tree 2 with MediaBox [0 0 200 100], pages 3
// and 4 with contents 5 and 6 ("BT /F1 12 Tf (one) Tj ET" and "(two)"), font 7.
PDFSourceBuilder minimalTwoPageSource(const std::string& header = "%PDF-1.4\n");

// An LZW encoder for tests of the decoder: 9- to 12-bit codes, most significant bit first, a
// clear code first, the end code last.
#pragma once

#include <string>
#include <vector>

// With early change the code width grows one code sooner, as PDF's default EarlyChange 1.
// A full table is cleared, or kept (no more entries) until the end.
enum class LZWFullTable { Clear, Keep };
std::string encodeLZW(const std::string& data, bool earlyChange, LZWFullTable fullTable = LZWFullTable::Clear);
// The codes packed most significant bit first, each in the given width.
std::string packCodes(const std::vector<std::pair<int, int>>& codesAndWidths);

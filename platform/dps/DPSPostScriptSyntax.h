// PostScript text the output is made of: numbers, strings, names, ASCII85 data, DSC comment
// text and font programs. Every such token the PostScript backend writes goes through one of
// these, so escaping and number formatting are decided once.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// Fixed notation with up to six decimals and no trailing zeros, never an exponent; "-0" is "0",
// NaN is 0 and magnitudes are clamped to 1e9. Locale-free.
void appendPostScriptNumber(std::string& output, double value);
// "(...)": backslash, parentheses and bytes outside printable ASCII escaped; long strings are
// continued on the next line (backslash-newline), so no line grows past 255 characters.
void appendPostScriptString(std::string& output, std::string_view bytes);
// A literal name: "/Name" when the name is plain, else "(...) cvn" so that no byte of it can
// end the token.
void appendPostScriptName(std::string& output, std::string_view name);
// Printable ASCII without white space, delimiters ( ) < > [ ] { } / % and of at most 127 bytes.
bool isPlainPostScriptName(std::string_view name);
// ASCII base-85 ending with "~>", in lines of about 72 characters, none beginning with "%".
void appendASCII85(std::string& output, std::span<const unsigned char> bytes);
// The bytes LZW-encoded for the LZWDecode filter with its defaults (codes of 9 to 12 bits, most
// significant bit first, early change): a clear code first, then a clear code whenever the
// table fills, the end-of-data code last.
std::vector<unsigned char> LZWEncoded(std::span<const unsigned char> bytes);
// Text for a DSC comment: one line of printable ASCII (others become "?"), at most 200 bytes.
std::string DSCText(std::string_view text);
// A Type 1 program as PFA text: PFA is kept (with a final newline), PFB segments are joined
// with their binary part in hexadecimal. Malformed PFB raises NSInvalidArgumentException.
std::string PFAFromFontProgram(std::string_view program);

} // namespace ql

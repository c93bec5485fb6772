/*
 * Turns bytes into LZW code streams for the decoder tests. A greedy matcher finds the longest
 * string already in the table, writes its code and adds that string plus one character. A bit
 * packer joins the codes into bytes. The packer also takes hand-made code lists, so a test can
 * spell out a stream code by code.
 */
#include "tests/engine/pdf/LZWTestEncoder.h"

#include <map>

namespace {

class BitWriter {
public:
    void write(int code, int width)
    {
        // At most 7 bits are left over from the last call, so a 12-bit code needs 19 bits and fits
        // in the buffer.
        _buffer = _buffer << width | static_cast<unsigned>(code);
        _count += width;
        while (_count >= 8) {
            _count -= 8;
            _bytes.push_back(static_cast<char>(_buffer >> _count & 0xff));
        }
        _buffer &= (1u << _count) - 1;
    }
    std::string finish()
    {
        // The last bits move to the top of their byte and zeros fill the rest: 101 becomes
        // 10100000.
        if (_count > 0)
            _bytes.push_back(static_cast<char>(_buffer << (8 - _count) & 0xff));
        return _bytes;
    }

private:
    unsigned _buffer = 0;
    int _count = 0;
    std::string _bytes;
};

constexpr int s_clear = 256;
constexpr int s_end = 257;

} // namespace

std::string packCodes(const std::vector<std::pair<int, int>>& codesAndWidths)
{
    BitWriter writer;
    for (const auto& [code, width] : codesAndWidths)
        writer.write(code, width);
    return writer.finish();
}

// The decoder adds each table entry one code after the encoder does, so the encoder widens its
// codes when its next code passes 2^width (early change: reaches it).
std::string encodeLZW(const std::string& data, bool earlyChange, LZWFullTable fullTable)
{
    BitWriter writer;
    std::map<std::string, int> table;
    int nextCode = 258;
    int width = 9;
    auto restart = [&] {
        // The clear code still goes out in the old width; only the codes after it are 9 bits wide.
        writer.write(s_clear, width);
        table.clear();
        nextCode = 258;
        width = 9;
    };
    restart();
    std::string current;
    auto codeOf = [&table](const std::string& string) {
        return string.size() == 1 ? static_cast<unsigned char>(string[0]) : table.at(string);
    };
    for (char character : data) {
        std::string extended = current + character;
        if (current.empty() || extended.size() == 1 || table.count(extended)) {
            current = extended;
            continue;
        }
        writer.write(codeOf(current), width);
        if (nextCode < 4096) {
            table[extended] = nextCode++;
            // When code 511 has just been assigned, nextCode is 512: early change widens to 10
            // bits now, late change one entry later.
            if (nextCode + (earlyChange ? 0 : -1) >= (1 << width) && width < 12)
                ++width;
        }
        if (nextCode >= 4093 && fullTable == LZWFullTable::Clear)
            restart();
        current = std::string(1, character);
    }
    if (!current.empty())
        writer.write(codeOf(current), width);
    writer.write(s_end, width);
    return writer.finish();
}

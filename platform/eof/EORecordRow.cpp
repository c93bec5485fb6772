/*
 * Packs a row of SQLite values into one compact run of bytes and reads single columns back.
 * Builder::append writes a type byte and then the payload, the constructor copies the finished
 * bytes into an inline or heap buffer, and valueAt walks them from the front. Writer and reader
 * must therefore agree on every encoding.
 */
#include "platform/eof/EORecordRow.h"

#include "platform/foundation/NSException.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

using ColumnType = ql::SQLiteConnection::ColumnType;

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02.
void appendVarint(std::string& bytes, std::uint64_t value)
{
    while (value >= 0x80) {
        bytes.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    bytes.push_back(static_cast<char>(value));
}

// Moves the caller's pointer past the number. It must point at a complete one, since only a byte
// with a clear top bit ends the loop.
std::uint64_t readVarint(const char*& at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

// Small magnitudes of either sign take few bytes.
std::uint64_t zigzag(long long value)
{
    // The sign moves to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3.
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

long long unzigzag(std::uint64_t value)
{
    // The second operand is all ones for odd input and zero for even: 3 gives 1 with its bits
    // flipped, which is -2.
    return static_cast<long long>((value >> 1) ^ (~(value & 1) + 1));
}

} // namespace

namespace ql {

void EORecordRow::Builder::append(const SQLiteConnection::StoredValue& value)
{
    _bytes.push_back(static_cast<char>(value.type));
    switch (value.type) {
    case ColumnType::Integer: appendVarint(_bytes, zigzag(value.integer)); break;
    case ColumnType::Real: _bytes.append(reinterpret_cast<const char*>(&value.real), sizeof value.real); break;
    case ColumnType::Text:
    case ColumnType::Blob:
        appendVarint(_bytes, value.bytes.size());
        _bytes.append(value.bytes);
        break;
    case ColumnType::Null: break;
    }
}

EORecordRow::EORecordRow(const std::string& bytes)
{
    // SQLite's values are below 2 GiB each; a row of many such values is not a row we can keep.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        NSException::raise(NSInvalidArgumentException, "EORecordRow: a row of more than 4 GiB");
    // The size must be set before isInline is asked, because it decides where the bytes go.
    _size = static_cast<std::uint32_t>(bytes.size());
    char* target = isInline() ? _inline : (_heap = new char[bytes.size()]);
    std::memcpy(target, bytes.data(), bytes.size());
}

// Taking the size leaves the source empty, so its destructor does not free the heap buffer that
// now belongs here.
EORecordRow::EORecordRow(EORecordRow&& other) noexcept
    : _size(std::exchange(other._size, 0))
{
    if (isInline())
        std::memcpy(_inline, other._inline, _size);
    else
        _heap = other._heap;
}

EORecordRow& EORecordRow::operator=(EORecordRow&& other) noexcept
{
    if (this != &other) {
        // The old buffer is released before the object is built anew in place. The move
        // constructor cannot throw, so no destroyed object is left behind, and the self-assignment
        // test keeps the source alive.
        this->~EORecordRow();
        new (this) EORecordRow(std::move(other));
    }
    return *this;
}

EORecordRow::~EORecordRow()
{
    if (!isInline())
        delete[] _heap;
}

// Columns have no index, so reaching one means decoding those before it. A column past the end
// gives a default StoredValue.
SQLiteConnection::StoredValue EORecordRow::valueAt(std::size_t column) const
{
    const char* at = bytes();
    const char* end = at + _size;
    for (;;) {
        if (at >= end)
            return {};
        SQLiteConnection::StoredValue value;
        value.type = static_cast<ColumnType>(*at++);
        switch (value.type) {
        case ColumnType::Integer: value.integer = unzigzag(readVarint(at)); break;
        case ColumnType::Real:
            // Copied with memcpy because the bytes may not be aligned for a double.
            std::memcpy(&value.real, at, sizeof value.real);
            at += sizeof value.real;
            break;
        case ColumnType::Text:
        case ColumnType::Blob: {
            std::uint64_t length = readVarint(at);
            value.bytes = {at, static_cast<std::size_t>(length)};
            at += length;
            break;
        }
        case ColumnType::Null: break;
        }
        if (column-- == 0)
            return value;
    }
}

} // namespace ql

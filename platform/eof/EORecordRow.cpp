#include "platform/eof/EORecordRow.h"

#include "platform/foundation/NSException.h"

#include <cstring>
#include <limits>

namespace {

using ColumnType = ql::SQLiteConnection::ColumnType;

template <class T>
void appendBytes(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T readBytes(const char* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

namespace ql {

void EORecordRow::Builder::append(const SQLiteConnection::StoredValue& value)
{
    _bytes.push_back(static_cast<char>(value.type));
    switch (value.type) {
    case ColumnType::Integer: appendBytes(_bytes, value.integer); break;
    case ColumnType::Real: appendBytes(_bytes, value.real); break;
    case ColumnType::Text:
    case ColumnType::Blob:
        appendBytes(_bytes, static_cast<std::uint32_t>(value.bytes.size()));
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
    _bytes.reset(new char[bytes.size()]);
    _size = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(_bytes.get(), bytes.data(), bytes.size());
}

SQLiteConnection::StoredValue EORecordRow::valueAt(std::size_t column) const
{
    const char* at = _bytes.get();
    const char* end = at + _size;
    for (;;) {
        if (at >= end)
            return {};
        SQLiteConnection::StoredValue value;
        value.type = static_cast<ColumnType>(*at++);
        switch (value.type) {
        case ColumnType::Integer:
            value.integer = readBytes<long long>(at);
            at += sizeof(long long);
            break;
        case ColumnType::Real:
            value.real = readBytes<double>(at);
            at += sizeof(double);
            break;
        case ColumnType::Text:
        case ColumnType::Blob: {
            auto length = readBytes<std::uint32_t>(at);
            at += sizeof length;
            value.bytes = {at, length};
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

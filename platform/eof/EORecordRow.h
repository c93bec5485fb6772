// EORecordRow: the values of one fetched row as the database stored them, packed into one block,
// so that a record costs little more than its row's bytes; the attributes' objects are made only
// when a value is asked for.
#pragma once

#include "platform/eof/SQLiteConnection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ql {

class EORecordRow {
public:
    // Packs values one by one into a reusable buffer, then into a row.
    class Builder {
    public:
        void clear() { _bytes.clear(); }
        void append(const SQLiteConnection::StoredValue& value);
        EORecordRow row() const { return EORecordRow(_bytes); }

    private:
        std::string _bytes;
    };

    EORecordRow() = default;
    // The value of the column (0-based); NULL past the last one.
    SQLiteConnection::StoredValue valueAt(std::size_t column) const;

private:
    explicit EORecordRow(const std::string& bytes);

    std::unique_ptr<char[]> _bytes;
    std::uint32_t _size = 0;
};

} // namespace ql

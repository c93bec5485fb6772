// EORecordRow: the values of one fetched row as the database stored them, packed into one block
// (numbers and lengths as variable-length integers), kept inside the record when it is short, so
// that a record costs little more than its row's bytes; the attributes' objects are made only
// when a value is asked for.
#pragma once

#include "platform/eof/SQLiteConnection.h"

#include <cstdint>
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
    EORecordRow(EORecordRow&& other) noexcept;
    EORecordRow& operator=(EORecordRow&& other) noexcept;
    EORecordRow(const EORecordRow&) = delete;
    EORecordRow& operator=(const EORecordRow&) = delete;
    ~EORecordRow();

    // The value of the column (0-based); NULL past the last one.
    SQLiteConnection::StoredValue valueAt(std::size_t column) const;

private:
    explicit EORecordRow(const std::string& bytes);
    bool isInline() const { return _size <= inlineCapacity; }
    const char* bytes() const { return isInline() ? _inline : _heap; }

    // Rows of a few short columns fit.
    static constexpr std::size_t inlineCapacity = 56;
    union {
        char _inline[inlineCapacity];
        char* _heap;
    };
    std::uint32_t _size = 0;
};

} // namespace ql

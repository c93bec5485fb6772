// NSData: an immutable run of bytes; NSMutableData adds appending and resizing.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <functional>
#include <string>
#include <string_view>

class QL_EXPORT NSData : public NSObject {
    QL_OBJECT(NSData, NSObject)
public:
    ~NSData() override;

    static Ref<NSData> data();
    static Ref<NSData> dataWithBytes(const void* bytes, NSUInteger length);
    static Ref<NSData> dataWithBytes(std::string_view bytes);
    // nil when the file cannot be read.
    static Ref<NSData> dataWithContentsOfFile(const NSString& path);
    static Ref<NSData> dataWithContentsOfFile(const std::string& path);

    NSUInteger length() const { return _bytes.size(); }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(_bytes.data()); }
    std::string_view view() const { return _bytes; }
    // Raises NSRangeException beyond the end.
    Ref<NSData> subdataWithRange(NSRange range) const;
    bool isEqualToData(const NSData& other) const;

    // Whether an atomic write waits for the new file and its folder to reach the disk. A file
    // that can be made again (a rendered report) need not: the rename still keeps readers from
    // ever seeing part of it, and waiting ties the writer's time to all other disk traffic.
    enum class Durability { Synced, Unsynced };

    // Writes a complete new file beside the old one and renames it into place, so a failure
    // never loses the old file; through a symbolic link the file it leads to is replaced, and a
    // device or pipe is written to directly. Answers NO on failure, with errno telling why.
    bool writeToFile(const NSString& path, bool atomically = true) const;
    bool writeToFile(const std::string& path, bool atomically = true,
                     Durability durability = Durability::Synced) const;

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // "<0a1b2c3d 4e>": the bytes in hexadecimal, in groups of four.
    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;
    Ref<NSObject> mutableCopy() const override;

protected:
    NSData() = default;
    explicit NSData(std::string bytes);
    NSData(const NSData& other) = default;

    std::string _bytes;
};

class QL_EXPORT NSMutableData : public NSData {
    QL_OBJECT(NSMutableData, NSData)
public:
    ~NSMutableData() override;

    static Ref<NSMutableData> data();
    static Ref<NSMutableData> dataWithCapacity(NSUInteger capacity);
    static Ref<NSMutableData> dataWithLength(NSUInteger length);

    unsigned char* mutableBytes() { return reinterpret_cast<unsigned char*>(_bytes.data()); }
    std::string& storage() { return _bytes; }
    void appendBytes(const void* bytes, NSUInteger length);
    void appendBytes(std::string_view bytes);
    void appendData(const NSData& other);
    void setLength(NSUInteger length);
    void increaseLengthBy(NSUInteger extra);
    void replaceBytesInRange(NSRange range, const void* bytes);
    void setData(const NSData& other);

    Ref<NSObject> copyWithZone() const override;

protected:
    NSMutableData() = default;
    explicit NSMutableData(std::string bytes);
    NSMutableData(const NSMutableData& other) = default;
};

namespace ql {

// A file written as NSData's atomic writeToFile writes it, its contents made by the filler on an
// open descriptor, so that a large output never has to be held whole: a filler that answers NO
// or raises leaves the old file as it was and no temporary file behind. Answers NO on failure,
// with errno telling why.
QL_EXPORT bool writeFileAtomically(const std::string& path, const std::function<bool(int descriptor)>& fill,
                                   NSData::Durability durability = NSData::Durability::Synced);

} // namespace ql

// NSFileManager: files and directories by path. Every operation answers NO (or nil) on failure
// and never throws.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class NSArray;
class NSDictionary;
class NSString;

// Keys and values of fileAttributesAtPath.
inline constexpr const char* NSFileType = "NSFileType";
inline constexpr const char* NSFileSize = "NSFileSize";
inline constexpr const char* NSFileModificationDate = "NSFileModificationDate";
inline constexpr const char* NSFilePosixPermissions = "NSFilePosixPermissions";
inline constexpr const char* NSFileTypeDirectory = "NSFileTypeDirectory";
inline constexpr const char* NSFileTypeRegular = "NSFileTypeRegular";
inline constexpr const char* NSFileTypeSymbolicLink = "NSFileTypeSymbolicLink";
inline constexpr const char* NSFileTypeUnknown = "NSFileTypeUnknown";

class QL_EXPORT NSFileManager : public NSObject {
    QL_OBJECT(NSFileManager, NSObject)
protected:
    NSFileManager();
    NSFileManager(const NSFileManager&) = default;

public:
    ~NSFileManager() override;

    // The process's one instance; single-threaded by design.
    static Ref<NSFileManager> defaultManager();

    // Symbolic links are followed.
    bool fileExistsAtPath(const NSString& path, bool* isDirectory = nullptr) const;
    bool isReadableFileAtPath(const NSString& path) const;

    // NO when something is already at the path or (without intermediates) the parent is missing.
    bool createDirectoryAtPath(const NSString& path, bool createIntermediates = false);
    // The names in the directory, sorted; nil when it cannot be read.
    Ref<NSArray> contentsOfDirectoryAtPath(const NSString& path) const;
    // Removes a file, a link (not its target) or a whole directory tree; NO when nothing was there.
    bool removeFileAtPath(const NSString& path);
    // NO when the destination exists. Moves across file systems by copying.
    bool movePath(const NSString& source, const NSString& destination);
    // Copies a file or a directory tree, links as links; NO when the destination exists.
    bool copyPath(const NSString& source, const NSString& destination);
    // NSFileType, NSFileSize, NSFileModificationDate, NSFilePosixPermissions; nil when nothing
    // is at the path. With traverseLink NO a link describes itself.
    Ref<NSDictionary> fileAttributesAtPath(const NSString& path, bool traverseLink = true) const;
};

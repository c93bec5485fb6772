/*
 * File operations built on the error_code forms of std::filesystem, so a failed system call
 * becomes a false or null answer instead of a filesystem exception. Paths pass through filePath
 * first. Operations that create, move, copy or remove ask somethingAt beforehand, which sees a
 * link itself, while fileExistsAtPath follows links. movePath falls back on copyPath and then
 * removeFileAtPath when a rename cannot cross file systems.
 */
#include "platform/foundation/NSFileManager.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path filePath(const NSString& path)
{
    return fs::path(path.UTF8String());
}

const char* fileTypeName(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory: return NSFileTypeDirectory;
    case fs::file_type::regular: return NSFileTypeRegular;
    case fs::file_type::symlink: return NSFileTypeSymbolicLink;
    // Sockets, pipes, devices and the like all end up here.
    default: return NSFileTypeUnknown;
    }
}

NSTimeInterval secondsSince1970(fs::file_time_type time)
{
    // The file clock may count from another epoch than 1970, so the time is converted to the
    // system clock first. The double keeps fractions of a second.
    auto system = fs::file_time_type::clock::to_sys(time);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

bool somethingAt(const fs::path& path)
{
    std::error_code error;
    // The link is not followed, so one whose target is gone still counts as something. When the
    // status cannot be read the answer is false.
    return fs::exists(fs::symlink_status(path, error));
}

} // namespace

NSFileManager::NSFileManager() = default;

NSFileManager::~NSFileManager() = default;

Ref<NSFileManager> NSFileManager::defaultManager()
{
    // Kept for the whole process.
    static NSFileManager* const manager = make<NSFileManager>().leakRef();
    return Ref<NSFileManager>(manager);
}

bool NSFileManager::fileExistsAtPath(const NSString& path, bool* isDirectory) const
{
    std::error_code error;
    fs::file_status status = fs::status(filePath(path), error);
    if (error || !fs::exists(status))
        return false;
    // Written only when something exists; after a false answer the caller's variable is unchanged.
    if (isDirectory)
        *isDirectory = fs::is_directory(status);
    return true;
}

bool NSFileManager::isReadableFileAtPath(const NSString& path) const
{
    // access follows links and accepts directories too; it checks the real user of the process,
    // not the effective one.
    return access(path.UTF8String().c_str(), R_OK) == 0;
}

bool NSFileManager::createDirectoryAtPath(const NSString& path, bool createIntermediates)
{
    fs::path directory = filePath(path);
    if (directory.empty() || somethingAt(directory))
        return false;
    std::error_code error;
    // Both calls return true only when they made a directory, and a missing parent is an error
    // just for the second.
    if (createIntermediates)
        return fs::create_directories(directory, error) && !error;
    return fs::create_directory(directory, error) && !error;
}

Ref<NSArray> NSFileManager::contentsOfDirectoryAtPath(const NSString& path) const
{
    std::error_code error;
    fs::directory_iterator iterator(filePath(path), error);
    if (error)
        return nullptr;
    std::vector<std::string> names;
    while (iterator != fs::directory_iterator()) {
        names.push_back(iterator->path().filename().string());
        iterator.increment(error);
        // After an error the iterator equals the end, so without this check a partial listing
        // would pass for a complete one.
        if (error)
            return nullptr;
    }
    auto contents = make<NSMutableArray>();
    for (const std::string& name : names)
        contents->addObject(NSString::stringWithUTF8String(name));
    // The file system gives names in no fixed order. The casts hold because only strings were
    // added above.
    contents->sortUsingFunction([](NSObject* a, NSObject* b) {
        return static_cast<NSString*>(a)->compare(*static_cast<NSString*>(b));
    });
    return contents;
}

bool NSFileManager::removeFileAtPath(const NSString& path)
{
    fs::path target = filePath(path);
    if (target.empty() || !somethingAt(target))
        return false;
    std::error_code error;
    fs::remove_all(target, error);
    // The error decides, not the number of items removed. A failure partway can leave part of a
    // tree already gone.
    return !error;
}

bool NSFileManager::movePath(const NSString& source, const NSString& destination)
{
    fs::path from = filePath(source);
    fs::path to = filePath(destination);
    // rename would silently replace an existing file, so the destination has to be checked first.
    if (from.empty() || to.empty() || !somethingAt(from) || somethingAt(to))
        return false;
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return true;
    // Only a move between file systems is worth retrying as a copy; other errors would stop the
    // copy too or call for a plain refusal.
    if (error != std::errc::cross_device_link)
        return false;
    if (!copyPath(source, destination))
        return false;
    // The source is removed only after a complete copy, and the answer is then that of the
    // removal.
    return removeFileAtPath(source);
}

bool NSFileManager::copyPath(const NSString& source, const NSString& destination)
{
    fs::path from = filePath(source);
    fs::path to = filePath(destination);
    if (from.empty() || to.empty() || !somethingAt(from) || somethingAt(to))
        return false;
    std::error_code error;
    // Without recursive, subdirectories would be left out; without copy_symlinks, links would be
    // replaced by what they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error)
        return true;
    // Leave no half-made copy behind.
    fs::remove_all(to, error);
    return false;
}

Ref<NSDictionary> NSFileManager::fileAttributesAtPath(const NSString& path, bool traverseLink) const
{
    fs::path target = filePath(path);
    std::error_code error;
    fs::file_status status = traverseLink ? fs::status(target, error) : fs::symlink_status(target, error);
    if (error || !fs::exists(status))
        return nullptr;
    auto attributes = make<NSMutableDictionary>();
    attributes->setObjectForKey(NSString::stringWithUTF8String(fileTypeName(status.type())), NSFileType);
    // The mask keeps the nine access bits with set-user-ID, set-group-ID and sticky. Mode 0644 is
    // stored as the number 420.
    attributes->setObjectForKey(NSNumber::numberWithUnsignedInt(static_cast<unsigned>(status.permissions()) & 07777),
                                NSFilePosixPermissions);
    if (status.type() == fs::file_type::regular) {
        std::uintmax_t size = fs::file_size(target, error);
        // A size that cannot be read leaves out its key; the other attributes are still returned.
        if (!error)
            attributes->setObjectForKey(NSNumber::numberWithUnsignedLongLong(size), NSFileSize);
    }
    fs::file_time_type modified = fs::last_write_time(target, error);
    if (!error)
        attributes->setObjectForKey(NSDate::dateWithTimeIntervalSince1970(secondsSince1970(modified)),
                                    NSFileModificationDate);
    return attributes;
}

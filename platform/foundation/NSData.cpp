#include "platform/foundation/NSData.h"

#include "platform/foundation/NSException.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reserving is only a hint; a caller's huge capacity must not allocate up front.
constexpr NSUInteger kLargestReservation = 16 * 1024 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : _descriptor(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return _descriptor; }
    bool isOpen() const { return _descriptor >= 0; }
    // Answers NO when closing reports an error (the last chance to see a failed write).
    bool close()
    {
        if (_descriptor < 0)
            return true;
        int result = ::close(std::exchange(_descriptor, -1));
        return result == 0;
    }

private:
    int _descriptor;
};

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The mode a new file gets from open(..., 0666): mkstemp makes its files 0600, which the
// finished file should not keep. Read from /proc so the process umask is never changed.
mode_t modeForNewFile()
{
    FileDescriptor status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    mode_t mask = 022;
    if (status.isOpen()) {
        char buffer[4096];
        ssize_t count = ::read(status.get(), buffer, sizeof buffer);
        std::string_view text(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
        std::size_t found = text.find("Umask:\t");
        if (found != std::string_view::npos) {
            mode_t parsed = 0;
            for (std::size_t i = found + 7; i < text.size() && text[i] >= '0' && text[i] <= '7'; ++i)
                parsed = static_cast<mode_t>(parsed * 8 + (text[i] - '0'));
            mask = parsed;
        }
    }
    return 0666 & ~mask;
}

std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void syncDirectory(const std::string& directory)
{
    FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        ::fsync(folder.get());
}

using FileFiller = std::function<bool(int descriptor)>;

bool writeInPlace(const std::string& path, const FileFiller& fill);

// The file a chain of symbolic links leads to (the path itself when it is no link), whether that
// file exists or not; empty when the chain is too long or cannot be read.
std::string linkTarget(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::vector<char> target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 255)) + 1);
        ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return {};
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : directoryOf(path) + "/" + next;
    }
    errno = ELOOP;
    return {};
}

// The catchable signals that end a process are held while a named temporary file exists, so
// that none leaves one behind: they take effect once it is renamed or removed.
class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ})
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &_previous);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &_previous, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t _previous;
};

// "/folder/.name." for a temporary file of six more characters beside the file: the name is cut
// so that the temporary name fits where the file's own name fits.
std::string temporaryPrefix(const std::string& directory, const std::string& name)
{
    constexpr std::size_t longestName = NAME_MAX;
    constexpr std::size_t added = 8; // the leading and the middle dot and six characters
    return (directory == "/" ? "" : directory) + "/." + name.substr(0, longestName - added) + ".";
}

// Six characters that make a name that is not there yet likely on the first try.
std::string randomSuffix()
{
    static constexpr char characters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::random_device device;
    std::string suffix;
    for (int index = 0; index < 6; ++index)
        suffix += characters[device() % (sizeof characters - 1)];
    return suffix;
}

// Fills the file and gives it its final mode, synced when asked.
bool fillFile(FileDescriptor& file, const FileFiller& fill, mode_t mode, bool syncs)
{
    return fill(file.get()) && ::fchmod(file.get(), mode) == 0 && (!syncs || ::fsync(file.get()) == 0);
}

// Renames the temporary file over path; removes it when that fails. errno tells why.
bool renameOver(const std::string& temporaryPath, const std::string& path)
{
    if (::rename(temporaryPath.c_str(), path.c_str()) == 0)
        return true;
    int reason = errno;
    ::unlink(temporaryPath.c_str());
    errno = reason;
    return false;
}

enum class Outcome { Written, Failed, Unsupported };

// The new file is made without a name (O_TMPFILE), so a process that dies while writing it
// leaves nothing behind; once complete it is linked in under a temporary name and renamed over
// the old file at once. Unsupported where the file system or /proc cannot do this.
Outcome writeUnnamed(const std::string& directory, const std::string& name, const std::string& path,
                     const FileFiller& fill, mode_t mode, bool syncs)
{
    FileDescriptor file(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Outcome::Unsupported : Outcome::Failed;
    if (!fillFile(file, fill, mode, syncs))
        return Outcome::Failed;
    std::string descriptorPath = "/proc/self/fd/" + std::to_string(file.get());
    std::string prefix = temporaryPrefix(directory, name);
    HeldSignals held;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporaryPath = prefix + randomSuffix();
        if (::linkat(AT_FDCWD, descriptorPath.c_str(), AT_FDCWD, temporaryPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            bool renamed = renameOver(temporaryPath, path);
            int reason = errno;
            bool closed = file.close();
            errno = reason;
            return renamed && closed ? Outcome::Written : Outcome::Failed;
        }
        if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            return Outcome::Unsupported;
        if (errno != EEXIST)
            return Outcome::Failed;
    }
    return Outcome::Failed;
}

// The same with a named temporary file, for file systems without unnamed ones. A filler that
// raises leaves no file either.
bool writeNamed(const std::string& directory, const std::string& name, const std::string& path,
                const FileFiller& fill, mode_t mode, bool syncs)
{
    std::string pattern = temporaryPrefix(directory, name) + "XXXXXX";
    HeldSignals held;
    FileDescriptor file(::mkstemp(pattern.data()));
    if (!file.isOpen())
        return false;
    bool written = false;
    try {
        written = fillFile(file, fill, mode, syncs);
    } catch (...) {
        ::unlink(pattern.c_str());
        throw;
    }
    written = file.close() && written;
    if (!written) {
        int reason = errno;
        ::unlink(pattern.c_str());
        errno = reason;
        return false;
    }
    return renameOver(pattern, path);
}

// A complete new file beside the old one, synced when asked, then renamed over it: readers see
// either the old or the new contents, and a failure or a signal that can be caught leaves no
// stray file. A symbolic link stays and the file it leads to is replaced; a device, pipe or
// socket cannot be replaced and is written to directly. On failure errno tells why.
bool writeAtomically(const std::string& requestedPath, const FileFiller& fill, NSData::Durability durability)
{
    bool syncs = durability == NSData::Durability::Synced;
    std::string path = linkTarget(requestedPath);
    if (path.empty())
        return false;
    struct stat current {};
    if (::stat(path.c_str(), &current) == 0 && !S_ISREG(current.st_mode) && !S_ISDIR(current.st_mode))
        return writeInPlace(path, fill);
    std::string directory = directoryOf(path);
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return false;
    struct stat existing {};
    mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : modeForNewFile();
    Outcome outcome = writeUnnamed(directory, name, path, fill, mode, syncs);
    bool written = outcome == Outcome::Unsupported ? writeNamed(directory, name, path, fill, mode, syncs)
                                                   : outcome == Outcome::Written;
    if (!written)
        return false;
    if (syncs)
        syncDirectory(directory);
    return true;
}

bool writeInPlace(const std::string& path, const FileFiller& fill)
{
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.isOpen())
        return false;
    bool written = fill(file.get());
    return file.close() && written;
}

void checkRange(NSRange range, NSUInteger length, const char* method)
{
    if (range.location > length || range.length > length - range.location)
        NSException::raiseFormat(NSRangeException, "*** -[NSData %s]: range {%lu, %lu} exceeds data length %lu", method,
                                 range.location, range.length, length);
}

// base + extra, raising when the sum overflows or no string can hold it.
NSUInteger checkedLength(NSUInteger base, NSUInteger extra, const std::string& bytes, const char* method)
{
    if (extra > bytes.max_size() || base > bytes.max_size() - extra)
        NSException::raiseFormat(NSMallocException, "*** -[NSMutableData %s]: cannot grow %lu bytes by %lu", method,
                                 base, extra);
    return base + extra;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// NSData

NSData::NSData(std::string bytes)
    : _bytes(std::move(bytes))
{
}

NSData::~NSData() = default;

Ref<NSData> NSData::data()
{
    return make<NSData>();
}

Ref<NSData> NSData::dataWithBytes(const void* bytes, NSUInteger length)
{
    if (length == 0)
        return data();
    return make<NSData>(std::string(static_cast<const char*>(bytes), length));
}

Ref<NSData> NSData::dataWithBytes(std::string_view bytes)
{
    return make<NSData>(std::string(bytes));
}

Ref<NSData> NSData::dataWithContentsOfFile(const NSString& path)
{
    return dataWithContentsOfFile(path.UTF8String());
}

Ref<NSData> NSData::dataWithContentsOfFile(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return nullptr;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode))
        return nullptr;
    std::string bytes;
    if (S_ISREG(status.st_mode) && status.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(std::min<off_t>(status.st_size, static_cast<off_t>(kLargestReservation))));
    // Read to the end rather than trusting the size: files in /proc report none.
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return nullptr;
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return make<NSData>(std::move(bytes));
}

Ref<NSData> NSData::subdataWithRange(NSRange range) const
{
    checkRange(range, _bytes.size(), "subdataWithRange:");
    return make<NSData>(_bytes.substr(range.location, range.length));
}

bool NSData::isEqualToData(const NSData& other) const
{
    return _bytes == other._bytes;
}

bool NSData::writeToFile(const NSString& path, bool atomically) const
{
    return writeToFile(path.UTF8String(), atomically);
}

bool NSData::writeToFile(const std::string& path, bool atomically, Durability durability) const
{
    if (path.empty())
        return false;
    std::string_view bytes = _bytes;
    FileFiller fill = [bytes](int descriptor) { return writeAll(descriptor, bytes); };
    return atomically ? writeAtomically(path, fill, durability) : writeInPlace(path, fill);
}

namespace ql {

bool writeFileAtomically(const std::string& path, const std::function<bool(int descriptor)>& fill,
                         NSData::Durability durability)
{
    return !path.empty() && writeAtomically(path, fill, durability);
}

} // namespace ql

bool NSData::isEqual(const NSObject* other) const
{
    if (other == this)
        return true;
    auto* data = dynamic_cast<const NSData*>(other);
    return data && isEqualToData(*data);
}

std::size_t NSData::hash() const
{
    return std::hash<std::string_view>()(_bytes);
}

Ref<NSString> NSData::description() const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "<";
    text.reserve(2 + _bytes.size() * 2 + _bytes.size() / 4);
    for (std::size_t i = 0; i < _bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        auto byte = static_cast<unsigned char>(_bytes[i]);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    text += '>';
    return NSString::stringWithUTF8String(text);
}

Ref<NSObject> NSData::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSData*>(this));
}

Ref<NSObject> NSData::mutableCopy() const
{
    return make<NSMutableData>(_bytes);
}

// ---------------------------------------------------------------------------------------------
// NSMutableData

NSMutableData::NSMutableData(std::string bytes)
    : NSData(std::move(bytes))
{
}

NSMutableData::~NSMutableData() = default;

Ref<NSMutableData> NSMutableData::data()
{
    return make<NSMutableData>();
}

Ref<NSMutableData> NSMutableData::dataWithCapacity(NSUInteger capacity)
{
    auto data = make<NSMutableData>();
    data->_bytes.reserve(std::min(capacity, kLargestReservation));
    return data;
}

Ref<NSMutableData> NSMutableData::dataWithLength(NSUInteger length)
{
    auto data = make<NSMutableData>();
    data->setLength(length);
    return data;
}

void NSMutableData::appendBytes(const void* bytes, NSUInteger length)
{
    if (length == 0)
        return;
    checkedLength(_bytes.size(), length, _bytes, "appendBytes:length:");
    _bytes.append(static_cast<const char*>(bytes), length);
}

void NSMutableData::appendBytes(std::string_view bytes)
{
    appendBytes(bytes.data(), bytes.size());
}

void NSMutableData::appendData(const NSData& other)
{
    // The argument may be the receiver itself, whose bytes move as they grow.
    if (&other == this) {
        std::string bytes(other.view());
        appendBytes(bytes);
        return;
    }
    appendBytes(other.view());
}

void NSMutableData::setLength(NSUInteger length)
{
    checkedLength(length, 0, _bytes, "setLength:");
    _bytes.resize(length, '\0');
}

void NSMutableData::increaseLengthBy(NSUInteger extra)
{
    _bytes.resize(checkedLength(_bytes.size(), extra, _bytes, "increaseLengthBy:"), '\0');
}

// The range may reach past the end (the data grows) but must start within it.
void NSMutableData::replaceBytesInRange(NSRange range, const void* bytes)
{
    if (range.location > _bytes.size())
        NSException::raiseFormat(NSRangeException, "*** -[NSMutableData replaceBytesInRange:withBytes:]: "
                                                   "location %lu beyond data length %lu",
                                 range.location, _bytes.size());
    NSUInteger end = checkedLength(range.location, range.length, _bytes, "replaceBytesInRange:withBytes:");
    if (end > _bytes.size())
        _bytes.resize(end, '\0');
    if (range.length > 0)
        std::copy_n(static_cast<const char*>(bytes), range.length, _bytes.begin() + static_cast<std::ptrdiff_t>(range.location));
}

void NSMutableData::setData(const NSData& other)
{
    _bytes = std::string(other.view());
}

Ref<NSObject> NSMutableData::copyWithZone() const
{
    return make<NSData>(_bytes);
}

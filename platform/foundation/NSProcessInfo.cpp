/*
 * Answers questions about the running process by asking the system afresh on each call: the
 * environ array, /proc/self, gethostname and getpid. What is kept between calls is the shared
 * instance and the counter behind the unique names. The process name builds on the arguments, and
 * the unique string on the host name.
 */
#include "platform/foundation/NSProcessInfo.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSString.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

extern char** environ;

namespace {

// The text with every character that is unsafe in a file name replaced by '_'.
std::string safeFileNameText(std::string text)
{
    for (char& character : text) {
        bool safe = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
            || (character >= '0' && character <= '9') || character == '-' || character == '.';
        if (!safe)
            character = '_';
    }
    return text;
}

} // namespace

NSProcessInfo::NSProcessInfo() = default;

NSProcessInfo::~NSProcessInfo() = default;

Ref<NSProcessInfo> NSProcessInfo::processInfo()
{
    // Kept for the whole process.
    static NSProcessInfo* const instance = make<NSProcessInfo>().leakRef();
    return Ref<NSProcessInfo>(instance);
}

Ref<NSDictionary> NSProcessInfo::environment() const
{
    auto environment = make<NSMutableDictionary>();
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view variable(*entry);
        std::size_t equals = variable.find('=');
        // An entry without '=' or with an empty name is left out. The first '=' splits, so "A=b=c"
        // gives the name "A" and the value "b=c".
        if (equals == std::string_view::npos || equals == 0)
            continue;
        environment->setObjectForKey(NSString::stringWithUTF8String(variable.substr(equals + 1)),
                                     NSString::stringWithUTF8String(variable.substr(0, equals)));
    }
    return environment;
}

Ref<NSArray> NSProcessInfo::arguments() const
{
    auto arguments = make<NSMutableArray>();
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string commandLine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    // Each argument ends with a zero byte: "ql\0-v\0" gives "ql" and "-v", and an empty argument
    // is kept as an empty string. If the file cannot be read, the array is empty.
    while (start < commandLine.size()) {
        std::size_t end = commandLine.find('\0', start);
        if (end == std::string::npos)
            end = commandLine.size();
        arguments->addObject(NSString::stringWithUTF8String(std::string_view(commandLine).substr(start, end - start)));
        start = end + 1;
    }
    return arguments;
}

Ref<NSString> NSProcessInfo::processName() const
{
    Ref<NSArray> arguments = this->arguments();
    if (arguments->count() > 0)
        return static_ref_cast<NSString>(arguments->objectAtIndex(0))->lastPathComponent();
    char buffer[4096];
    // Reached when there are no arguments. readlink writes no terminating zero, so its result has
    // to bound the text below.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return NSString::string();
    return NSString::stringWithUTF8String(std::string_view(buffer, static_cast<std::size_t>(length)))->lastPathComponent();
}

Ref<NSString> NSProcessInfo::hostName() const
{
    char buffer[256] = {};
    // The last byte of the zeroed buffer is held back, so even a cut-off name ends with a zero.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return NSString::string();
    return NSString::stringWithUTF8String(buffer);
}

int NSProcessInfo::processIdentifier() const
{
    return static_cast<int>(getpid());
}

Ref<NSString> NSProcessInfo::globallyUniqueString()
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::string host = hostName()->UTF8String();
    if (host.empty())
        host = "localhost";
    // The counter tells apart two calls that fall in the same microsecond.
    return NSString::stringWithFormat("%s_%x_%llx_%llx", safeFileNameText(host), static_cast<unsigned>(getpid()),
                                      static_cast<unsigned long long>(microseconds), ++_uniqueCounter);
}

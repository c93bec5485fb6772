/*
 * Turns a print job into a program run, and the outcome into an error text. spoolPrintJob puts the
 * program's name in front of its arguments and passes them to runCommand, which starts the child,
 * feeds it the input, closes the pipe and only then waits. The child's two outputs go into memory
 * files that are read after it has ended. printerNames takes the same path with no input. An empty
 * failure in CommandResult is what both callers test for success.
 */
#include "platform/kit/back/PrintSpooler.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kMaximumCopies = 999;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : _descriptor(descriptor) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _descriptor; }
    void close()
    {
        if (_descriptor >= 0)
            ::close(_descriptor);
        // Forgetting the number makes a second close harmless: runCommand closes both pipe ends
        // early, and the destructor must not close a number that has since been reused.
        _descriptor = -1;
    }

private:
    int _descriptor;
};

// Blocks SIGPIPE while the job is written, so a spooler that exits early gives EPIPE instead
// of ending this process, and discards the signal that write raised.
class BrokenPipeGuard {
public:
    BrokenPipeGuard()
    {
        sigemptyset(&_pipeSignal);
        sigaddset(&_pipeSignal, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before belongs to other code, so the destructor must then
        // leave it in place.
        _wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &_pipeSignal, &_previousMask);
    }
    ~BrokenPipeGuard()
    {
        // The signal has to be taken before the old mask returns, since unblocking it while
        // pending would deliver it. The zero timeout only polls, so nothing waits when no signal
        // was raised.
        if (!_wasPending) {
            const timespec noWait {0, 0};
            while (sigtimedwait(&_pipeSignal, nullptr, &noWait) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &_previousMask, nullptr);
    }
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

private:
    sigset_t _pipeSignal;
    sigset_t _previousMask;
    bool _wasPending = false;
};

// NO when the reader went away before taking everything.
bool writeAll(int descriptor, std::string_view bytes)
{
    // A pipe may take part of the bytes: if 65536 of 100000 are written, the next round offers the
    // remaining 34464. Empty input succeeds without a write.
    while (!bytes.empty()) {
        ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int waitForExit(pid_t child)
{
    int status = 0;
    // A signal handler may interrupt the wait, which is then resumed. A child ended by a signal
    // has no exit status and gives -1, so it can't pass for a success.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

namespace ql {

std::string printCommand()
{
    // A variable that is set but empty counts as unset and falls through to the user default.
    if (const char* command = std::getenv("QUILLORA_LP"); command && *command)
        return command;
    if (Ref<NSString> command = NSUserDefaults::standardUserDefaults()->stringForKey("QLPrintCommand");
        command && command->length() > 0)
        return command->UTF8String();
    return "lp";
}

std::vector<std::string> printCommandArguments(std::string_view destination, int copies)
{
    std::vector<std::string> arguments;
    if (!destination.empty()) {
        arguments.emplace_back("-d");
        arguments.emplace_back(destination);
    }
    // One copy, zero or a negative number adds no option. Destination "lab" with 5000 copies gives
    // -d lab -n 999.
    if (copies > 1) {
        arguments.emplace_back("-n");
        arguments.push_back(formatText("%d", std::min(copies, kMaximumCopies)));
    }
    return arguments;
}

namespace {

// What a command wrote on an output, read back from the anonymous file it wrote into (a file,
// unlike a pipe, never makes the command wait for us); at most a few kilobytes.
std::string writtenText(int descriptor)
{
    std::string text(4096, '\0');
    // Reading at offset 0 is needed because the child's descriptor shares its file position with
    // ours, which its writes have moved to the end.
    ssize_t length = pread(descriptor, text.data(), text.size(), 0);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

struct CommandResult {
    // Why the command could not run or did not succeed; empty when it exited with status 0.
    std::string failure;
    std::string output;
};

// Runs the program with the arguments (never through a shell), the input on its standard
// input; its standard output and error are kept.
CommandResult runCommand(std::vector<std::string> arguments, std::string_view input)
{
    // The argument vector points into these strings, so they must stay unchanged until the child
    // is started.
    const std::string& command = arguments.front();
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int ends[2];
    Descriptor output(memfd_create("quillora-command-output", MFD_CLOEXEC));
    Descriptor errors(memfd_create("quillora-command-errors", MFD_CLOEXEC));
    if (output.get() < 0 || errors.get() < 0 || pipe2(ends, O_CLOEXEC) != 0)
        return {formatText("Couldn't start the print command %s: %s", command, std::strerror(errno)), {}};
    // The ends are wrapped only after pipe2 succeeded, as the array holds no descriptors before
    // that.
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 survive the exec while the close-on-exec originals vanish. The child
    // therefore holds no write end of its own input, which would keep it from ever seeing the end.
    posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors.get(), STDERR_FILENO);
    pid_t child = 0;
    int error = posix_spawnp(&child, command.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number, so errno is not consulted here.
    if (error != 0)
        return {formatText("Couldn't start the print command %s: %s", command, std::strerror(error)), {}};
    // With our copy of the read end gone, a child that quits early makes the write fail with
    // EPIPE; otherwise a full pipe would block us for good.
    readEnd.close();
    bool delivered = false;
    {
        BrokenPipeGuard guard;
        delivered = writeAll(writeEnd.get(), input);
        // Closing gives the child its end of file. Waiting first would hang with any program that
        // reads to the end.
        writeEnd.close();
    }
    int status = waitForExit(child);
    CommandResult result {{}, writtenText(output.get())};
    // A bad status is reported before a broken pipe, since it comes with the program's own words.
    // Exit status 0 with part of the job unread is still a failure.
    if (status != 0) {
        result.failure = formatText("The print command %s failed with status %d", command, status);
        if (std::string said = writtenText(errors.get()); !said.empty())
            result.failure += ": " + said;
    } else if (!delivered) {
        result.failure = formatText("The print command %s did not read the whole job", command);
    }
    return result;
}

} // namespace

bool spoolPrintJob(const NSData& postScript, std::string_view destination, int copies, std::string* failure)
{
    std::vector<std::string> arguments = printCommandArguments(destination, copies);
    arguments.insert(arguments.begin(), printCommand());
    CommandResult result = runCommand(std::move(arguments), postScript.view());
    if (result.failure.empty())
        return true;
    NSLog("%s", result.failure);
    if (failure)
        *failure = result.failure;
    return false;
}

std::vector<std::string> printerNames()
{
    CommandResult result = runCommand({"lpstat", "-e"}, {});
    std::vector<std::string> names;
    if (!result.failure.empty())
        return names;
    std::size_t start = 0;
    while (start < result.output.size()) {
        std::size_t end = result.output.find('\n', start);
        if (end == std::string::npos)
            end = result.output.size();
        // Blank lines are skipped: "lab\n\noffice" gives two names. At the last name end equals
        // the size, so start moves past it and the loop stops.
        if (end > start)
            names.push_back(result.output.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace ql

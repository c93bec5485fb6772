/*
 * Exercises byte buffers in memory and, at greater length, their reading from and writing to
 * files. The file tests work in a temporary directory and check three things: the answer, the
 * bytes found afterwards and the full directory listing, so a leftover temporary file shows
 * whatever its name. The rule behind them is that an atomic write either replaces the target whole
 * or leaves the old file untouched. Cases that need a signal, a resource limit or another user run
 * in a forked child, which reports through its exit status.
 */
#include "platform/foundation/NSData.h"

#include "platform/foundation/NSException.h"

#include "tests/support/TestSupport.h"
#include "tests/support/TestText.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// The iterator gives names in no fixed order, hence the sort. Hidden files are listed as well, so
// a temporary file with a leading dot would not go unnoticed.
std::vector<std::string> directoryEntries(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The mask can be read only by setting it, so it is put back at once. It belongs to the whole
// process and is 0 between the two calls; no other thread should create files meanwhile.
mode_t currentUmask()
{
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

TEST(NSDataTest, DescriptionGroupsFourBytes)
{
    // Five bytes give one full group of four and a rest of one.
    EXPECT_EQ("<0a1b2c3d 4e>", text(NSData::dataWithBytes("\x0a\x1b\x2c\x3d\x4e")->description()));
    EXPECT_EQ("<>", text(NSData::data()->description()));
    // The explicit length is needed because the bytes contain zeros, at which a plain C string
    // would end.
    EXPECT_EQ("<00ff0000>", text(NSData::dataWithBytes(std::string_view("\0\xff\0\0", 4))->description()));
}

TEST(NSDataTest, SubdataAndRanges)
{
    Ref<NSData> data = NSData::dataWithBytes("abcdef");
    EXPECT_EQ("cde", data->subdataWithRange(NSMakeRange(2, 3))->view());
    // A start equal to the length is allowed as long as the range is empty.
    EXPECT_EQ("", data->subdataWithRange(NSMakeRange(6, 0))->view());
    EXPECT_RAISES(data->subdataWithRange(NSMakeRange(4, 3)), NSRangeException,
                  "*** -[NSData subdataWithRange:]: range {4, 3} exceeds data length 6");
    // 2 plus the largest NSUInteger wraps round to 1, so a check that merely added the two would
    // let this range through.
    EXPECT_RAISES(data->subdataWithRange(NSMakeRange(2, NSUInteger(-1))), NSRangeException);
}

TEST(NSDataTest, EqualityAndCopies)
{
    Ref<NSData> data = NSData::dataWithBytes("abc", 3);
    Ref<NSMutableData> mutableData = ref_cast<NSMutableData>(data->mutableCopy());
    ASSERT_TRUE(mutableData);
    EXPECT_TRUE(data->isEqual(mutableData.get()));
    EXPECT_EQ(data->hash(), mutableData->hash());
    // Immutable data may answer itself as its copy, since nobody can change it.
    EXPECT_EQ(data.get(), data->copy().get());
    // A copy of mutable data must be a separate, immutable object: the byte appended next may not
    // show in it.
    Ref<NSObject> snapshot = mutableData->copy();
    EXPECT_TRUE(snapshot->isMemberOfClass(NSData::staticClass()));
    mutableData->appendBytes("d");
    EXPECT_EQ("abc", ref_cast<NSData>(snapshot)->view());
    EXPECT_FALSE(data->isEqual(mutableData.get()));
}

TEST(NSDataTest, MutableDataEditing)
{
    Ref<NSMutableData> data = NSMutableData::dataWithLength(2);
    EXPECT_EQ(std::string(2, '\0'), data->view());
    // Source and target are the same object, so the append must cope with its source bytes moving
    // when the buffer grows.
    data->appendData(*data);
    EXPECT_EQ(4u, data->length());
    data->replaceBytesInRange(NSMakeRange(1, 2), "xy");
    EXPECT_EQ(std::string("\0xy\0", 4), data->view());
    // A range may reach past the end: the data grows.
    data->replaceBytesInRange(NSMakeRange(3, 3), "123");
    // From index 3 one byte is overwritten and two are added: 4 + 2 = 6.
    EXPECT_EQ(std::string("\0xy123", 6), data->view());
    // A range may run past the end but not start there: 7 is beyond the length of 6 and would
    // leave a gap.
    EXPECT_RAISES(data->replaceBytesInRange(NSMakeRange(7, 1), "z"), NSRangeException);
    data->increaseLengthBy(1);
    EXPECT_EQ(7u, data->length());
    data->setLength(3);
    EXPECT_EQ(std::string("\0xy", 3), data->view());
    data->setData(*NSData::dataWithBytes("new"));
    EXPECT_EQ("new", data->view());
    // The length is 3, and adding the largest NSUInteger would wrap to 2. The call has to raise
    // instead of shortening the data.
    EXPECT_RAISES(data->increaseLengthBy(NSUInteger(-1)), NSMallocException);
    // Capacity is no length: even a request for 2 to the 40th bytes must succeed and give empty
    // data.
    EXPECT_EQ(0u, NSMutableData::dataWithCapacity(NSUInteger(1) << 40)->length());
}

TEST(NSDataTest, WritesAndReadsFiles)
{
    std::string directory = makeTemporaryDirectory();
    struct Way {
        bool atomically;
        NSData::Durability durability;
    };
    for (Way way : {Way {true, NSData::Durability::Synced}, Way {true, NSData::Durability::Unsynced},
                    Way {false, NSData::Durability::Synced}}) {
        SCOPED_TRACE(testing::Message() << way.atomically << " " << int(way.durability));
        std::string path = directory + "/Archive.rpt";
        // 16 characters of text, a zero byte and 0xff make 18. The length is given so that the
        // zero does not end the string.
        std::string bytes("{ version = 1; }\0\xff", 18);
        // The first contents are 25 bytes long, more than the 18 that follow, so a direct write
        // that did not cut the file would leave old bytes at its end.
        EXPECT_TRUE(NSData::dataWithBytes("older and longer contents")->writeToFile(path, way.atomically, way.durability));
        EXPECT_TRUE(NSData::dataWithBytes(bytes)->writeToFile(path, way.atomically, way.durability));
        Ref<NSData> read = NSData::dataWithContentsOfFile(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(bytes, read->view());
        EXPECT_EQ(std::vector<std::string> {"Archive.rpt"}, directoryEntries(directory));
        std::filesystem::remove(path);
    }
    std::filesystem::remove_all(directory);
}

TEST(NSDataTest, AtomicWriteGivesTheUsualModeAndKeepsAnExistingOne)
{
    std::string directory = makeTemporaryDirectory();
    std::string path = directory + "/new.txt";
    ASSERT_TRUE(NSData::dataWithBytes("a")->writeToFile(path));
    struct stat status {};
    ASSERT_EQ(0, stat(path.c_str(), &status));
    // A new file gets the mode a plain create would give: with a umask of 022, 0666 becomes 0644.
    EXPECT_EQ(0666 & ~currentUmask(), status.st_mode & 0777);

    // A mode that a umask of 022 would not produce, so finding it after the second write shows
    // that it was taken over from the replaced file.
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    ASSERT_TRUE(NSData::dataWithBytes("b")->writeToFile(*NSString::stringWithUTF8String(path)));
    ASSERT_EQ(0, stat(path.c_str(), &status));
    EXPECT_EQ(0640u, status.st_mode & 0777);
    EXPECT_EQ("b", NSData::dataWithContentsOfFile(path)->view());
    std::filesystem::remove_all(directory);
}

// A file filled through its descriptor (a document written as it is made): written whole, or, when
// the filler answers NO or raises, the old file is kept and no temporary file is left.
TEST(NSDataTest, FilesFilledThroughTheirDescriptorAreReplacedWholeOrNotAtAll)
{
    std::string directory = makeTemporaryDirectory();
    std::string path = directory + "/report.ps";
    struct Row {
        const char* name;
        std::function<bool(int)> fill;
        bool written;
    };
    // The second filler does write its four bytes, but 4 < 0 is false, so it answers NO with a
    // partly filled file. The third raises at the same point.
    const Row rows[] = {
        {"filled", [](int descriptor) { return ::write(descriptor, "new", 3) == 3; }, true},
        {"answers NO", [](int descriptor) { return ::write(descriptor, "part", 4) < 0; }, false},
        {"raises",
         [](int descriptor) -> bool {
             EXPECT_EQ(4, ::write(descriptor, "part", 4));
             NSException::raise(NSFileHandleOperationException, "No space left on device");
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the old contents back for each row, since the first row replaces them.
        ASSERT_TRUE(NSData::dataWithBytes("old")->writeToFile(path));
        // Stays false when the filler raises, because the assignment below is then never reached.
        bool written = false;
        try {
            written = ql::writeFileAtomically(path, row.fill, NSData::Durability::Unsynced);
        } catch (const NSException& exception) {
            // The filler's exception must reach the caller under its own name, not be turned into
            // a plain NO.
            EXPECT_STREQ(NSFileHandleOperationException, exception.name().c_str());
        }
        EXPECT_EQ(row.written, written);
        EXPECT_EQ(row.written ? "new" : "old", NSData::dataWithContentsOfFile(path)->view());
        EXPECT_EQ(std::vector<std::string> {"report.ps"}, directoryEntries(directory));
    }
    std::filesystem::remove_all(directory);
}

// The temporary file beside the target once took the target's name plus eight characters, so
// names of 248 to 255 bytes could not be written.
TEST(NSDataTest, AtomicWritesTakeNamesAsLongAsTheFileSystemAllows)
{
    std::string directory = makeTemporaryDirectory();
    // 247 is the longest name that still fits in 255 bytes with eight more added; 248 is the first
    // that does not, and 255 is the limit itself.
    for (std::size_t length : {247u, 248u, 255u}) {
        SCOPED_TRACE(length);
        std::string name(length, 'n');
        for (NSData::Durability durability : {NSData::Durability::Synced, NSData::Durability::Unsynced}) {
            ASSERT_TRUE(NSData::dataWithBytes("old")->writeToFile(directory + "/" + name, true, durability));
            // The first write creates the file and this one replaces it, so both paths meet the
            // long name.
            ASSERT_TRUE(NSData::dataWithBytes("new")->writeToFile(directory + "/" + name, true, durability));
            EXPECT_EQ("new", NSData::dataWithContentsOfFile(directory + "/" + name)->view());
            EXPECT_EQ(std::vector<std::string> {name}, directoryEntries(directory));
        }
        std::filesystem::remove(directory + "/" + name);
    }
    std::filesystem::remove_all(directory);
}

// A process that dies while writing (here by the file-size limit's signal) leaves the old file
// as it was and no temporary file: the new one has no name until it is complete.
TEST(NSDataTest, AWriterThatDiesLeavesNoTemporaryFile)
{
    std::string directory = makeTemporaryDirectory();
    std::string path = directory + "/report.pdf";
    ASSERT_TRUE(NSData::dataWithBytes("old")->writeToFile(path));
    // The signal ends the process that gets it, so the write runs in a child and the test lives on
    // to look at the directory.
    pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // 100000 bytes are far over this limit of 4096, so the write is certain to hit it.
        struct rlimit limit {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The default action ends the process. It is set here in case the child inherited another
        // one.
        std::signal(SIGXFSZ, SIG_DFL);
        NSData::dataWithBytes(std::string(100000, 'x'))->writeToFile(path, true, NSData::Durability::Unsynced);
        // Reached only if the signal did not come; the parent then fails at WIFSIGNALED. _exit
        // skips the exit handlers and buffered output inherited from the parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGXFSZ, WTERMSIG(status));
    EXPECT_EQ("old", NSData::dataWithContentsOfFile(path)->view());
    EXPECT_EQ(std::vector<std::string> {"report.pdf"}, directoryEntries(directory));

    // With the signal ignored the write fails and says why.
    child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        struct rlimit limit {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Ignoring the signal turns the same limit into a failed write with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        bool written = NSData::dataWithBytes(std::string(100000, 'x'))->writeToFile(path);
        // errno is read after writeToFile returns, so the clean-up inside that call must not
        // overwrite the reason for the failure.
        _exit(!written && errno == EFBIG ? 0 : 1);
    }
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("old", NSData::dataWithContentsOfFile(path)->view());
    EXPECT_EQ(std::vector<std::string> {"report.pdf"}, directoryEntries(directory));
    std::filesystem::remove_all(directory);
}

TEST(NSDataTest, ReadingWhatIsNotAFileAnswersNil)
{
    std::string directory = makeTemporaryDirectory();
    // A missing file, a directory and an empty path all answer null, without an exception.
    EXPECT_EQ(nullptr, NSData::dataWithContentsOfFile(directory + "/missing"));
    EXPECT_EQ(nullptr, NSData::dataWithContentsOfFile(directory));
    EXPECT_EQ(nullptr, NSData::dataWithContentsOfFile(std::string()));
    std::filesystem::remove_all(directory);
}

TEST(NSDataTest, WritingWhereNoFileCanBeAnswersNo)
{
    std::string directory = makeTemporaryDirectory();
    EXPECT_FALSE(NSData::dataWithBytes("x")->writeToFile(directory + "/missing/file"));
    // The same missing folder, now written directly instead of through a temporary file.
    EXPECT_FALSE(NSData::dataWithBytes("x")->writeToFile(directory + "/missing/file", false));
    // A directory in the way of the rename: the old entry stays and no temporary file is left.
    std::filesystem::create_directory(directory + "/taken");
    // A file cannot be renamed over a directory, so this failure comes only at the last step, when
    // the new contents are already written.
    EXPECT_FALSE(NSData::dataWithBytes("x")->writeToFile(directory + "/taken"));
    EXPECT_EQ(std::vector<std::string> {"taken"}, directoryEntries(directory));
    EXPECT_FALSE(NSData::dataWithBytes("x")->writeToFile(std::string()));
    std::filesystem::remove_all(directory);
}

TEST(NSDataTest, WritingIntoAReadOnlyDirectoryAnswersNoAndLeavesNoFile)
{
    std::string directory = makeTemporaryDirectory();
    std::string readOnly = directory + "/locked";
    // The child may run as another user, who must be able to pass through this directory to reach
    // the locked one.
    ASSERT_EQ(0, chmod(directory.c_str(), 0755));
    // Read and search permission without write: the folder can be listed and entered, but no file
    // can be created in it.
    ASSERT_EQ(0, mkdir(readOnly.c_str(), 0555));
    std::string path = readOnly + "/Archive.rpt";
    // Root writes anywhere, so the write runs in a child that gives up root first.
    pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        // The group is changed first, because after giving up root the process may no longer
        // change it. Exit status 2 keeps a failure here apart from a write that wrongly succeeded.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // Both ways of writing are tried before the exit, so a file left by either one shows in
        // the parent's listing.
        bool atomic = NSData::dataWithBytes("x")->writeToFile(path);
        bool direct = NSData::dataWithBytes("x")->writeToFile(path, false);
        _exit(atomic || direct ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: a write succeeded, 2: could not drop root";
    EXPECT_TRUE(directoryEntries(readOnly).empty());
    chmod(readOnly.c_str(), 0755);
    std::filesystem::remove_all(directory);
}

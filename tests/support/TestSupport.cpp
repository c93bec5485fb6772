/*
 * Holds the exception check, the temporary folders and the printers that test programs share.
 * makeTemporaryDirectory records its folders in one list, and removeTemporaryDirectories deletes
 * them and empties it. The listener calls that after each test, so it has to be installed before
 * the tests run.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

::testing::AssertionResult raises(const std::function<void()>& callable, const std::string& name,
                                  const std::optional<std::string>& reason)
{
    try {
        // An exception of another type is not caught here and passes on to the caller.
        callable();
    } catch (const NSException& exception) {
        if (exception.name() != name)
            return ::testing::AssertionFailure() << "raised " << exception.name() << " (" << exception.reason()
                                                 << "), expected " << name;
        if (reason && exception.reason() != *reason)
            return ::testing::AssertionFailure() << "reason \"" << exception.reason() << "\", expected \"" << *reason
                                                 << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing was raised, expected " << name;
}

std::string fixturePath(const std::string& relative)
{
    return std::string(QL_TEST_SOURCE_DIR) + "/fixtures/" + relative;
}

namespace {

// The folders made so far and not yet removed; single-threaded like the tests.
std::vector<std::string>& temporaryDirectories()
{
    static std::vector<std::string> directories;
    return directories;
}

// Tests make folders unreadable or unwritable on purpose: the owner gets access back first.
void removeTree(const std::string& path)
{
    namespace fs = std::filesystem;
    // The overloads taking an error code report failures there instead of throwing, so trouble
    // with one folder does not keep the next from being removed.
    std::error_code error;
    // The root comes first, because the iterator cannot list it until its owner may read it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator entry(path, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        // The iterator enters a folder at the next increment, so access given here comes in time.
        // Links are left out: changing permissions through one would change its target, which may
        // lie outside the tree.
        if (entry->is_directory(error) && !entry->is_symlink(error))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(path, error);
}

// Removes each test's folders when the test ends, and those made outside a test when the program ends.
class TemporaryDirectoryRemover : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { removeTemporaryDirectories(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { removeTemporaryDirectories(); }
};

} // namespace

std::string makeTemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillora-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    temporaryDirectories().push_back(pattern);
    return pattern;
}

void removeTemporaryDirectories()
{
    for (const std::string& directory : temporaryDirectories())
        removeTree(directory);
    temporaryDirectories().clear();
}

// Google Test owns the listener once it is appended, and deletes it.
void installTemporaryDirectoryRemover()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TemporaryDirectoryRemover);
}

void PrintTo(const NSString& string, std::ostream* stream)
{
    *stream << '"' << string.UTF8String() << '"';
}

void PrintTo(const Value& value, std::ostream* stream)
{
    *stream << value.objCType() << ':';
    // Goes through the printer for Ref, which writes nil when there is no object.
    Ref<NSObject> boxed = value.boxedObject();
    PrintTo(boxed, stream);
}

/*
 * Covers splitting a string at delimiter characters, searching from an index, and making temporary
 * files. The splitting test is a table of inputs whose results are flattened to bracketed text by
 * pieces. The temporary file tests set TEMP for their own scope and delete what they create,
 * because the function makes a real file and not just a name.
 */
#include "platform/foundation/NSString.h"

#include "engine/foundation/NSString+Quillora.h"
#include "platform/foundation/NSArray.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Brackets make empty pieces visible, and "nil" tells a null array from an empty one, which gives
// an empty string.
std::string pieces(const Ref<NSArray>& array)
{
    if (!array)
        return "nil";
    std::string text;
    for (const Ref<NSObject>& element : *array)
        text += "[" + element->description()->UTF8String() + "]";
    return text;
}

} // namespace

TEST(NSStringQuilloraTest, SubStringsDelimitedBy)
{
    struct Row {
        std::u16string text;
        const char* delimiters;
        bool allowEmpty;
        const char* expected;
    };
    // Each delimiter character splits on its own, so the comma and space in "a, b" enclose an
    // empty piece, which allowEmpty keeps or drops. Null delimiters select a default set that
    // includes comma, space, tab and line ends. A NUL character splits even when only ";" is
    // given.
    const Row rows[] = {
        {u"a, b", nullptr, false, "[a][b]"},
        {u"a, b", nullptr, true, "[a][][b]"},
        {u"a,,b", nullptr, false, "[a][b]"},
        {u"a,,b", nullptr, true, "[a][][b]"},
        {u"a\tb\r\nc", nullptr, false, "[a][b][c]"},
        {u"x;y;", ";", true, "[x][y][]"},
        {u"x;y;", ";", false, "[x][y]"},
        {u";x", ";", true, "[][x]"},
        {std::u16string(u"a\0b", 3), ";", false, "[a][b]"},
        {u"", nullptr, false, "nil"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ql::utf8FromUTF16(row.text));
        Ref<NSString> delimiters = row.delimiters ? NSString::stringWithUTF8String(row.delimiters) : nullptr;
        Ref<NSString> text = NSString::stringWithCharacters(row.text);
        EXPECT_EQ(row.expected, pieces(ql::subStringsDelimitedByAllowEmptyStrings(*text, delimiters.get(), row.allowEmpty)));
    }
}

TEST(NSStringQuilloraTest, RangeOfStringStartFromIndex)
{
    Ref<NSString> text = "abcabc"_ns;
    // The location counts from the start of the whole string, not from the index where the search
    // began.
    EXPECT_EQ(NSMakeRange(3, 1), ql::rangeOfStringStartFromIndex(*text, *"a"_ns, 1));
    EXPECT_EQ(NSNotFound, ql::rangeOfStringStartFromIndex(*text, *"a"_ns, 4).location);
}

TEST(NSStringQuilloraTest, TempFileNameCreatesAPrivateFileInTmp)
{
    // Without TEMP the function falls back to /tmp.
    ScopedEnvironment noTemp("TEMP", nullptr);
    Ref<NSString> first = ql::tempFileNameWithExtension(*"ps"_ns);
    Ref<NSString> second = ql::tempFileNameWithExtension(*"ps"_ns);
    EXPECT_TRUE(first->hasPrefix("/tmp/"));
    EXPECT_TRUE(first->hasSuffix(".ps"));
    EXPECT_FALSE(first->isEqualToString(second.get()));
    struct stat status {};
    // lstat does not follow links, so a symbolic link at this path would fail the regular file
    // check.
    ASSERT_EQ(0, lstat(first->UTF8String().c_str(), &status));
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // Only the owner may read and write the file.
    EXPECT_EQ(0600u, status.st_mode & 0777);
    unlink(first->UTF8String().c_str());
    unlink(second->UTF8String().c_str());
}

TEST(NSStringQuilloraTest, TempFileNameHonoursTEMP)
{
    std::string directory = makeTemporaryDirectory();
    ScopedEnvironment temp("TEMP", directory.c_str());
    Ref<NSString> name = ql::tempFileNameWithExtension(*"pdf"_ns);
    // The added slash demands a file inside the directory, not a sibling whose name starts alike.
    EXPECT_TRUE(name->hasPrefix(directory + "/"));
    // The file has to go first, since rmdir removes only empty directories.
    unlink(name->UTF8String().c_str());
    rmdir(directory.c_str());
}

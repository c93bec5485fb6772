/*
 * Checks how arguments become a QLCommandLine, without running the command. The tests go through
 * the local parse, which gives back either a command or nothing, with the reason in problem. Where
 * many inputs share one check they stand in a table, so a new case is a new row.
 */
#include "tools/quillora/QLCommandLine.h"

#include <gtest/gtest.h>

namespace {

std::optional<QLCommandLine> parse(std::vector<const char*> arguments, std::string& problem)
{
    // The real parser expects the program's name first, as main receives it. The list is taken by
    // value, so adding the name leaves the caller's arguments as they were. No null pointer ends
    // the array, so the count alone tells where it stops.
    arguments.insert(arguments.begin(), "quillora");
    return QLCommandLine::parse(static_cast<int>(arguments.size()), arguments.data(), problem);
}

} // namespace

TEST(QLCommandLineTest, AllOptions)
{
    std::string problem;
    auto command = parse({"Invoice.rpt", "--objects", "o.json", "--user-info", "u.plist", "--format", "ps",
                          "--image-dir", "a", "--image-dir", "b", "-o", "out.ps"},
                         problem);
    ASSERT_TRUE(command) << problem;
    EXPECT_EQ("Invoice.rpt", command->templateNameOrPath);
    EXPECT_EQ("o.json", command->objectsFile.value());
    EXPECT_EQ("u.plist", command->userInfoFile.value());
    EXPECT_EQ("ps", command->format);
    // A repeated --image-dir adds a folder instead of replacing the last one, and the order given
    // is kept.
    EXPECT_EQ((std::vector<std::string> {"a", "b"}), command->imageFolders);
    EXPECT_EQ("out.ps", command->outputFile.value());
}

TEST(QLCommandLineTest, DefaultsToPDFOnStandardOutput)
{
    std::string problem;
    auto command = parse({"Invoice"}, problem);
    ASSERT_TRUE(command);
    EXPECT_EQ("pdf", command->format);
    EXPECT_FALSE(command->outputFile);
    // An empty limit stands for no limit, which is different from any number that can be given, as
    // the smallest accepted is 1.
    EXPECT_FALSE(command->fetchLimit) << "every row of a database";
    command = parse({"Invoice", "--fetch-limit", "25"}, problem);
    ASSERT_TRUE(command) << problem;
    EXPECT_EQ(25, command->fetchLimit.value());
}

// Without --help or --version these arguments would be refused: BadUsage has the missing template,
// the format rtf and the second template as errors. Since the request comes last in two of the
// rows, the parser must not settle on an earlier error before it has seen it.
TEST(QLCommandLineTest, HelpAndVersionAnswerWhateverElseIsGiven)
{
    struct Row {
        std::vector<const char*> arguments;
        QLCommandLine::Request request;
    };
    const Row rows[] = {
        {{"--help"}, QLCommandLine::Request::Help},
        {{"-h"}, QLCommandLine::Request::Help},
        {{"a.rpt", "--format", "rtf", "--help"}, QLCommandLine::Request::Help},
        {{"--version"}, QLCommandLine::Request::Version},
        {{"a.rpt", "b.rpt", "--version"}, QLCommandLine::Request::Version},
    };
    for (const Row& row : rows) {
        std::string problem;
        auto command = parse(row.arguments, problem);
        ASSERT_TRUE(command) << problem;
        EXPECT_EQ(row.request, command->request);
    }
}

TEST(QLCommandLineTest, PrintOptions)
{
    std::string problem;
    auto command = parse({"Invoice.rpt", "--print", "--printer", "Office", "--copies", "3"}, problem);
    ASSERT_TRUE(command) << problem;
    EXPECT_TRUE(command->print);
    EXPECT_EQ("Office", command->printer.value());
    EXPECT_EQ(3, command->copies.value());
    // Printer and copies stay unset when not given, so the code that prints can tell them from
    // values the user chose.
    auto plain = parse({"Invoice.rpt", "--print"}, problem);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->printer);
    EXPECT_FALSE(plain->copies);
}

// Refused arguments must give no command and exactly this message, since the texts are compared
// whole.
TEST(QLCommandLineTest, BadUsage)
{
    struct Row {
        std::vector<const char*> arguments;
        const char* problem;
    };
    // The values for --copies lie just outside its range, 0 and 1000 around 1 to 999, or end in
    // something that is no digit, as 2x does. An option at the very end lacks its value, which has
    // a message of its own, apart from that for a bad number.
    const Row rows[] = {
        {{}, "no template given"},
        {{"a.rpt", "b.rpt"}, "more than one template given"},
        {{"a.rpt", "--format", "rtf"}, "unknown format rtf"},
        {{"a.rpt", "--objects"}, "--objects needs a value"},
        {{"a.rpt", "--verbose"}, "unknown option --verbose"},
        {{"a.rpt", "--print", "-o", "out.ps"}, "--print prints the report; it writes no output file"},
        {{"a.rpt", "--printer", "Office"}, "--printer and --copies go with --print"},
        {{"a.rpt", "--print", "--copies", "0"}, "--copies needs a number from 1 to 999"},
        {{"a.rpt", "--print", "--copies", "1000"}, "--copies needs a number from 1 to 999"},
        {{"a.rpt", "--print", "--copies", "2x"}, "--copies needs a number from 1 to 999"},
        {{"a.rpt", "--print", "--copies"}, "--copies needs a value"},
        {{"a.rpt", "--fetch-limit", "0"}, "--fetch-limit needs a number from 1 to 1000000000"},
        {{"a.rpt", "--fetch-limit", "-5"}, "--fetch-limit needs a number from 1 to 1000000000"},
        {{"a.rpt", "--fetch-limit", "ten"}, "--fetch-limit needs a number from 1 to 1000000000"},
        {{"a.rpt", "--fetch-limit", "10", "--objects", "o.json"},
         "--fetch-limit limits the rows fetched from databases, which --objects replaces"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.problem);
        // A fresh string for each row, so a message left by the row before cannot pass for this
        // one's.
        std::string problem;
        EXPECT_FALSE(parse(row.arguments, problem));
        EXPECT_EQ(row.problem, problem);
    }
}

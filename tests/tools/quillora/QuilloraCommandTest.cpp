// The quillora command end to end: the example invoice rendered and checked with the PDF tools,
// and the command's failures.
#include "tests/support/FakePrinter.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/quillora/CommandRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

// The path comes from a macro that the build has to define. It goes into shell command lines as it
// stands, with the arguments added after a space.
std::string quillora()
{
    return QL_QUILLORA_COMMAND;
}

} // namespace

TEST(QuilloraCommandTest, RendersTheExampleInvoice)
{
    std::string pdf = makeTemporaryDirectory() + "/Invoice.pdf";
    // Standard error is joined to the output, so the empty string expected below also means that
    // no warning was printed.
    Outcome rendered = run(quillora() + " " + example("Invoice.rpt") + " --user-info " + example("Invoice.userinfo.json")
                           + " -o " + pdf + " 2>&1");
    ASSERT_EQ(0, rendered.status) << rendered.output;
    EXPECT_EQ("", rendered.output);
    Outcome check = run("qpdf --check " + pdf + " 2>&1");
    EXPECT_EQ(0, check.status) << check.output;
    // The dash makes pdftotext write to standard output, where run can collect it.
    Outcome text = run("pdftotext " + pdf + " - 2>&1");
    ASSERT_EQ(0, text.status);
    for (const char* expected : {"Harborview Dental Clinic", "NW-2026-0417", "December 31, 2026", "1,040.55",
                                 "USD 1,097.78", "Sales tax (5.5 %)", "Page 1 of 2", "Page 2 of 2", "7. Questions."}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::string::npos, text.output.find(expected));
    }
    // The only "@" left is the one in the e-mail address the template prints.
    std::string placeholders = text.output;
    // The condition both searches and tests, so the loop ends when no copy is left. The 17 is the
    // length of "billing@northwind" and must change with it.
    for (std::size_t at; (at = placeholders.find("billing@northwind")) != std::string::npos;)
        placeholders.erase(at, 17);
    // With the address gone, an "@" still in the text would be a placeholder that was never filled
    // in.
    EXPECT_EQ(std::string::npos, placeholders.find('@'));
    // Drawing the pages can show faults that a check of the file's structure lets pass. The low
    // resolution keeps this quick, and the PDF's path doubles as the prefix of the pictures, so
    // they land beside it.
    Outcome render = run("pdftoppm -r 20 -png " + pdf + " " + pdf + " 2>&1");
    EXPECT_EQ(0, render.status);
    EXPECT_EQ("", render.output);
}

// The animation a designer keeps in a template is no part of the report.
TEST(QuilloraCommandTest, RendersATemplateThatHoldsAnAnimation)
{
    // No data is given here: the template has to render from what it holds.
    std::string pdf = makeTemporaryDirectory() + "/Animated.pdf";
    Outcome rendered = run(quillora() + " " + fixturePath("archive/Animated.rpt") + " -o " + pdf + " 2>&1");
    ASSERT_EQ(0, rendered.status) << rendered.output;
    EXPECT_EQ("", rendered.output);
    Outcome check = run("qpdf --check " + pdf + " 2>&1");
    EXPECT_EQ(0, check.status) << check.output;
}

TEST(QuilloraCommandTest, WritesToStandardOutput)
{
    // With no -o the report goes to standard output. The status would be that of head, the last
    // command in the pipe, so just the first eight bytes are checked.
    Outcome rendered = run(quillora() + " " + example("Invoice.rpt") + " 2>/dev/null | head -c 8");
    EXPECT_EQ("%PDF-1.2", rendered.output);
}

TEST(QuilloraCommandTest, HelpAndVersionGoToStandardOutput)
{
    for (const char* option : {"--help", "-h"}) {
        // Standard error is thrown away, so the text that is checked can have come only from
        // standard output.
        Outcome help = run(quillora() + " " + option + " 2>/dev/null");
        EXPECT_EQ(0, help.status);
        EXPECT_TRUE(help.output.starts_with("usage: quillora TEMPLATE")) << help.output;
    }
    Outcome version = run(quillora() + " --version 2>/dev/null");
    EXPECT_EQ(0, version.status);
    EXPECT_EQ(std::string("quillora ") + QL_VERSION + "\n", version.output);
    // An option the command doesn't know is misuse: status 2 and nothing on standard output, so a
    // pipe reading from it gets no stray text.
    Outcome misuse = run(quillora() + " --verbose 2>/dev/null");
    EXPECT_EQ(2, misuse.status);
    EXPECT_EQ("", misuse.output) << "usage errors stay on standard error";
}

TEST(QuilloraCommandTest, FailuresSayWhatWentWrong)
{
    // The arguments are added to the command line as shell text. The message need only occur
    // somewhere in the output.
    struct Row {
        std::string arguments;
        int status;
        std::string message;
    };
    // Status 2 stands for a command line that makes no sense, status 1 for work that was begun and
    // failed.
    const Row rows[] = {
        {"", 2, "quillora: no template given"},
        {"a.rpt --format rtf", 2, "quillora: unknown format rtf"},
        {"/nonexistent/Missing.rpt", 1, "quillora: NSGenericException: "},
        {example("Invoice.rpt") + " --user-info /nonexistent/data.json", 1,
         "quillora: NSGenericException: /nonexistent/data.json: cannot read the data file"},
        // The data file is read beside the template; its problem is told first.
        {"/nonexistent/Missing.rpt --objects /nonexistent/data.json", 1,
         "quillora: NSGenericException: /nonexistent/data.json: cannot read the data file"},
        {example("Invoice.rpt") + " -o /nonexistent/folder/out.pdf", 1,
         "quillora: cannot write /nonexistent/folder/out.pdf: No such file or directory"},
        {"Invoice", 1, "The report template \"Invoice\" could not be found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        // The order of the redirections matters: standard error first goes where the output went,
        // then standard output alone is discarded. The other way round both would be lost and no
        // message could be found.
        Outcome outcome = run(quillora() + " " + row.arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(row.status, outcome.status);
        EXPECT_NE(std::string::npos, outcome.output.find(row.message)) << outcome.output;
    }
}

TEST(QuilloraCommandTest, OutputDashIsStandardOutput)
{
    // The dash stands for standard output and is not taken as a file name.
    Outcome rendered = run(quillora() + " " + example("Invoice.rpt") + " -o - 2>/dev/null | head -c 8");
    EXPECT_EQ("%PDF-1.2", rendered.output);
}

TEST(QuilloraCommandTest, FormatHtmlWritesTheReportAsHTML)
{
    Outcome rendered = run(quillora() + " " + example("Invoice.rpt") + " --user-info " + example("Invoice.userinfo.json")
                           + " --format html -o - 2>/dev/null");
    EXPECT_EQ(0, rendered.status);
    // The start here and the end below together show that nothing but the document is on standard
    // output and that it was written to its last line.
    EXPECT_TRUE(rendered.output.starts_with("<!DOCTYPE html>")) << rendered.output;
    EXPECT_NE(std::string::npos, rendered.output.find("\" id=\"page-1\">"));
    EXPECT_TRUE(rendered.output.ends_with("</body></html>\n"));
    // A table report made for HTML keeps all its rows on one page; its PDF takes three.
    Outcome table = run(quillora() + " " + example("SalesByRegion.rpt") + " --objects "
                        + example("SalesByRegion.objects.json") + " --format html -o - 2>/dev/null");
    EXPECT_EQ(0, table.status);
    std::size_t pages = 0;
    // Each search starts one past the last match, so no page is counted twice. The space after
    // "page" keeps longer class names that begin the same way from matching.
    for (std::size_t at = table.output.find("<div class=\"page "); at != std::string::npos;
         at = table.output.find("<div class=\"page ", at + 1))
        ++pages;
    EXPECT_EQ(1u, pages);
    // One page alone could also mean that rows were dropped, so a name from the data is looked for
    // as well.
    EXPECT_NE(std::string::npos, table.output.find(">Lakeside Foods<"));
}

TEST(QuilloraCommandTest, OutputIsNeverOneOfTheInputs)
{
    namespace fs = std::filesystem;
    fs::path folder = makeTemporaryDirectory();
    // A template is a folder, so the copy has to be recursive. The test works on copies because a
    // failure would overwrite them.
    fs::copy(example("Invoice.rpt"), folder / "Invoice.rpt", fs::copy_options::recursive);
    fs::copy(example("Invoice.userinfo.json"), folder / "info.json");
    fs::create_symlink(folder / "info.json", folder / "info-link.json");
    std::string archive = (folder / "Invoice.rpt" / "Archive.rpt").string();
    // Reads the bytes unchanged. A file that can't be opened gives an empty string.
    auto contents = [](const fs::path& path) {
        std::ifstream stream(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    std::string archiveBefore = contents(archive);
    std::string infoBefore = contents(folder / "info.json");
    // An input is more than the paths on the command line: a file inside the template's folder
    // counts, so does one that doesn't exist there yet, and so does a link that leads to the data
    // file.
    const std::string outputs[] = {archive, (folder / "Invoice.rpt" / "new.pdf").string(), (folder / "info.json").string(),
                                   (folder / "info-link.json").string()};
    for (const std::string& output : outputs) {
        SCOPED_TRACE(output);
        Outcome outcome = run(quillora() + " " + (folder / "Invoice.rpt").string() + " --user-info " + (folder / "info.json").string()
                              + " -o " + output + " 2>&1");
        EXPECT_EQ(1, outcome.status);
        // The message has to repeat the output as the user typed it, so for the link it names the
        // link and not its target.
        EXPECT_NE(std::string::npos, outcome.output.find("the output file " + output + " is one of the command's inputs"))
            << outcome.output;
    }
    EXPECT_EQ(archiveBefore, contents(archive));
    EXPECT_EQ(infoBefore, contents(folder / "info.json"));
    // The refusal must come before anything is created, or the template would be left with a new
    // file in it.
    EXPECT_FALSE(fs::exists(folder / "Invoice.rpt" / "new.pdf"));
}

TEST(QuilloraCommandTest, OutputThroughALinkOrIntoAPipeKeepsWhatIsThere)
{
    namespace fs = std::filesystem;
    fs::path folder = makeTemporaryDirectory();
    // The stream is a temporary, so the text is written and the file closed before the command
    // runs.
    std::ofstream(folder / "old.pdf") << "old";
    fs::create_symlink(folder / "old.pdf", folder / "link.pdf");
    Outcome linked = run(quillora() + " " + example("Invoice.rpt") + " -o " + (folder / "link.pdf").string() + " 2>&1");
    ASSERT_EQ(0, linked.status) << linked.output;
    // A report moved over the link's own name would replace the link. It has to stay a link, and
    // the PDF has to arrive in the file it leads to, which the next check reads.
    EXPECT_TRUE(fs::is_symlink(folder / "link.pdf"));
    EXPECT_EQ(0, run("qpdf --check " + (folder / "old.pdf").string() + " >/dev/null 2>&1").status);

    // A pipe stays a pipe: the report goes through it.
    fs::path pipe = folder / "pipe";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    fs::path received = folder / "received.pdf";
    // Opening a pipe waits for the other side, so cat must already run in the background when the
    // command starts. The command's status is saved before wait, which would overwrite it, and
    // wait lets cat finish copying before the received file is checked.
    Outcome piped = run("cat " + pipe.string() + " > " + received.string() + " & " + quillora() + " "
                        + example("Invoice.rpt") + " -o " + pipe.string() + " 2>&1; status=$?; wait; exit $status");
    EXPECT_EQ(0, piped.status) << piped.output;
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(0, run("qpdf --check " + received.string() + " >/dev/null 2>&1").status);
}

namespace {

// A missing file gives an empty string, so comparing with text that isn't empty also shows that
// the file is still there.
std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Names are sorted because a directory is listed in no fixed order. Names that begin with a dot
// are included, so a hidden temporary file would show up too. Folders inside are named but not
// entered.
std::vector<std::string> entriesOf(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A file the user could not write in place, and a picture the report reads from a path in its
// data, are never replaced: both once were (the first kept its read-only mode).
TEST(QuilloraCommandTest, OutputIsNeverAReadOnlyFileOrAPictureTheReportReads)
{
    namespace fs = std::filesystem;
    fs::path folder = makeTemporaryDirectory();
    fs::path pictures = folder / "pictures";
    fs::create_directory(pictures);
    fs::path photo = pictures / "photo.jpg";
    std::ofstream(photo) << "picture bytes";
    // The picture's path appears only as a value in the data, so the command can't find out from
    // its arguments that this very file is an input.
    std::ofstream(folder / "info.json") << "{\"photo\": \"" << photo.string() << "\"}";
    fs::path locked = folder / "locked.pdf";
    std::ofstream(locked) << "old";
    // Replacing a file by renaming another over it needs write permission on the folder, not on
    // the file. The system would therefore not stop it, and the command has to look at the file's
    // own mode.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Each output is refused for its own reason, so each has its own message.
    const struct {
        fs::path output;
        std::string message;
    } rows[] = {
        {locked, "the output file " + locked.string() + " is read-only"},
        {photo, "the output file " + photo.string() + " is one of the command's inputs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output);
        Outcome outcome = run(quillora() + " " + example("Images.rpt") + " --user-info " + (folder / "info.json").string()
                              + " --image-dir " + pictures.string() + " -o " + row.output.string() + " 2>&1");
        EXPECT_EQ(1, outcome.status);
        EXPECT_NE(std::string::npos, outcome.output.find(row.message)) << outcome.output;
    }
    // The refusal alone is not enough: the bytes must be as they were, which a file emptied before
    // the check would fail.
    EXPECT_EQ("old", contentsOf(locked));
    EXPECT_EQ("picture bytes", contentsOf(photo));
    // Both folders are listed in full, so a temporary file left beside either output would be
    // seen.
    EXPECT_EQ(std::vector<std::string>({"photo.jpg"}), entriesOf(pictures));
    EXPECT_EQ(std::vector<std::string>({"info.json", "locked.pdf", "pictures"}), entriesOf(folder));
}

// An output name as long as the file system allows works (the temporary file's name once made
// it too long); a write past the file-size limit is the command's own error, and neither the old
// file nor a temporary file is left changed or behind.
TEST(QuilloraCommandTest, OutputNamesOfEveryLengthAndTheFileSizeLimit)
{
    namespace fs = std::filesystem;
    fs::path folder = makeTemporaryDirectory();
    // 251 letters and ".pdf" make 255 bytes, the longest name that common file systems allow. A
    // temporary name made by adding to this one would be refused.
    fs::path longest = folder / (std::string(251, 'n') + ".pdf");
    Outcome written = run(quillora() + " " + example("Invoice.rpt") + " -o " + longest.string() + " 2>&1");
    ASSERT_EQ(0, written.status) << written.output;
    EXPECT_EQ(0, run("qpdf --check " + longest.string() + " >/dev/null 2>&1").status);
    // Removed so that the listing at the end has just the old file to find.
    fs::remove(longest);

    fs::path old = folder / "old.pdf";
    std::ofstream(old) << "old";
    // ulimit -f counts blocks of 1024 bytes: far less than the invoice.
    Outcome limited = run("ulimit -f 4; " + quillora() + " " + example("Invoice.rpt") + " -o " + old.string() + " 2>&1");
    // A write past the limit raises a signal that by default ends the process. An ordinary status
    // 1 with the system's reason shows that the command lives on to report the failed write.
    EXPECT_EQ(1, limited.status);
    EXPECT_NE(std::string::npos, limited.output.find("quillora: cannot write " + old.string() + ": File too large"))
        << limited.output;
    // The old text survives only if the report is first written elsewhere and takes the file's
    // place once it is complete.
    EXPECT_EQ("old", contentsOf(old));
    EXPECT_EQ(std::vector<std::string>({"old.pdf"}), entriesOf(folder));
}

// Running out of memory once printed only "std::bad_alloc".
TEST(QuilloraCommandTest, RunningOutOfMemorySaysWhatWasBeingRead)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocator ends the process instead of failing an allocation";
#endif
    // An address space far smaller than the data the endless device would give before the
    // size limit ends it.
    Outcome outcome = run("ulimit -v 120000; " + quillora() + " " + example("Invoice.rpt")
                          + " --user-info /dev/zero -o /dev/null 2>&1");
    // The failed allocation has to end as an ordinary error, with a message that names the file
    // being read.
    EXPECT_EQ(1, outcome.status);
    EXPECT_NE(std::string::npos, outcome.output.find("quillora: out of memory while reading the data file /dev/zero"))
        << outcome.output;
}

TEST(QuilloraCommandTest, TemplatesNoReaderCouldShowAreErrors)
{
    namespace fs = std::filesystem;
    fs::path folder = makeTemporaryDirectory();
    // Both archives can be read as text and differ in what they lack: the first has no Pages at
    // all, the second has one page 612 wide with a height of 0.
    const std::pair<const char*, const char*> templates[] = {
        {"NoPages.rpt", "{ version = 1; Root = { Class = QLDocumentInfo; Id = 1; }; }"},
        {"Flat.rpt", "{ version = 1; Root = { Class = QLDocumentInfo; Id = 1; Pages = { Class = NSMutableArray; Id = 2;"
                     " Item0 = { Class = QLShape; Id = 3; Width = 612; Height = 0; }; }; }; }"},
    };
    for (const auto& [name, archive] : templates) {
        SCOPED_TRACE(name);
        fs::create_directory(folder / name);
        // A folder with an Archive.rpt inside is all that the command needs to take it for a
        // template.
        std::ofstream(folder / name / "Archive.rpt") << archive;
        fs::path output = folder / (std::string(name) + ".pdf");
        Outcome outcome = run(quillora() + " " + (folder / name).string() + " -o " + output.string() + " 2>&1");
        EXPECT_EQ(1, outcome.status);
        // The message must name the template as it was given, so a script working through many of
        // them can tell which one failed.
        EXPECT_NE(std::string::npos, outcome.output.find("The report template " + (folder / name).string())) << outcome.output;
        // An error must not leave an empty or partial PDF that could be taken for a report.
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(QuilloraCommandTest, WritesPostScriptOfTheWholeReport)
{
    std::string folder = makeTemporaryDirectory();
    std::string path = folder + "/Invoice.ps";
    Outcome rendered = run(quillora() + " " + example("Invoice.rpt") + " --user-info " + example("Invoice.userinfo.json")
                           + " --format ps -o " + path + " 2>&1");
    ASSERT_EQ(0, rendered.status) << rendered.output;
    std::ostringstream contents;
    // Copies the whole file in one step, byte for byte. The input stream lives until the end of
    // the statement, which is long enough for the copy.
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    std::string postScript = contents.str();
    EXPECT_EQ("", ghostscriptErrors(postScript));
    // The line break is part of the search, so a count such as 20 can't match.
    EXPECT_NE(std::string::npos, postScript.find("%%Pages: 2\n"));
    // The words are looked for in the text taken from the drawn pages, since PostScript itself may
    // hold them in pieces.
    std::string text = pdfText(postScript);
    for (const char* expected : {"Harborview Dental Clinic", "USD 1,097.78", "Page 1 of 2", "Page 2 of 2"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::string::npos, text.find(expected));
    }
    std::filesystem::remove_all(folder);
}

// PostScript is written as its pages are drawn, its finished pages waiting in a temporary file
// without a name: the output is the whole document, a failed write names the output and the
// reason, the old file stays, and neither folder keeps a stray file.
TEST(QuilloraCommandTest, PostScriptIsWrittenAsItsPagesAreDrawn)
{
    namespace fs = std::filesystem;
    // The prefix is shell text put in front of the command, such as a limit. A row with status 0
    // has no message, as there is none to look for.
    struct Row {
        const char* name;
        std::string prefix;
        std::string output;
        int status;
        std::string message;
    };
    fs::path folder = makeTemporaryDirectory();
    // Temporary files get a folder of their own, so one left there can be told from one left
    // beside the output.
    fs::path temporary = makeTemporaryDirectory();
    fs::path file = folder / "Invoice.ps";
    // /dev/full accepts being opened and then fails each write for lack of space, so the error
    // comes in the middle of writing and not at the start. For the file-size limit the message is
    // checked up to the colon, which leaves the reason open.
    const Row rows[] = {
        {"a file", "", file.string(), 0, ""},
        {"standard output", "", "-", 0, ""},
        {"a full device", "", "/dev/full", 1, "quillora: cannot write /dev/full: No space left on device"},
        // ulimit -f counts blocks of 1024 bytes: far less than the invoice.
        {"the file-size limit", "ulimit -f 4; ", file.string(), 1, "quillora: cannot write " + file.string() + ": "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, because a row that succeeds replaces it. Each failure then
        // has a known old text to keep.
        std::ofstream(file) << "old";
        // TMPDIR is set for this one command and follows the prefix, whose semicolon has already
        // ended the ulimit command. When the report goes to standard output, standard error is
        // thrown away, since a warning mixed in would spoil the document.
        Outcome outcome = run(row.prefix + "TMPDIR=" + temporary.string() + " " + quillora() + " " + example("Invoice.rpt")
                              + " --user-info " + example("Invoice.userinfo.json") + " --format ps -o " + row.output
                              + (row.output == "-" ? " 2>/dev/null" : " 2>&1"));
        EXPECT_EQ(row.status, outcome.status) << outcome.output;
        // Holds for failures as well: the store of finished pages must be gone however the command
        // ends.
        EXPECT_TRUE(fs::is_empty(temporary));
        // The old file or its replacement is the one entry, even for the rows that write
        // elsewhere.
        EXPECT_EQ(std::vector<std::string>({"Invoice.ps"}), entriesOf(folder));
        if (row.status != 0) {
            EXPECT_NE(std::string::npos, outcome.output.find(row.message)) << outcome.output;
            EXPECT_EQ("old", contentsOf(file));
            continue;
        }
        // For the dash the document is what run collected; the file in the folder was not written
        // to.
        std::string postScript = row.output == "-" ? outcome.output : contentsOf(file);
        EXPECT_EQ(0u, postScript.find("%!PS-Adobe-3.0\n"));
        EXPECT_EQ("", ghostscriptErrors(postScript));
        // The last page's text shows that the document goes on to its end, which the header alone
        // would not.
        EXPECT_NE(std::string::npos, pdfText(postScript).find("Page 2 of 2"));
    }
}

TEST(QuilloraCommandTest, PrintsThroughTheSpooler)
{
    // Stands in for the spooler and has to exist before the command runs. Afterwards it gives back
    // the arguments and the job that reached it.
    FakePrinter printer;
    std::string temporaryFolder = makeTemporaryDirectory();
    Outcome printed = run("TMPDIR=" + temporaryFolder + " " + quillora() + " " + example("Invoice.rpt")
                          + " --print --printer Front-Desk --copies 2 2>&1");
    ASSERT_EQ(0, printed.status) << printed.output;
    EXPECT_EQ("", printed.output);
    // The number of copies is handed to the spooler with -n, so it is the spooler's task to repeat
    // the job.
    EXPECT_EQ((std::vector<std::string> {"-d", "Front-Desk", "-n", "2"}), printer.arguments());
    EXPECT_EQ(0u, printer.job().find("%!PS-Adobe-3.0\n"));
    EXPECT_EQ("", ghostscriptErrors(printer.job()));
    // The job must not leave a file behind once the command has ended.
    EXPECT_TRUE(std::filesystem::is_empty(temporaryFolder));
    std::filesystem::remove_all(temporaryFolder);
}

TEST(QuilloraCommandTest, AFailedPrintJobFailsTheCommand)
{
    // The command answers with its own status 1 and not with the 3 given here.
    FakePrinter printer(3);
    // Only standard error is collected, so the message must be there and not on standard output.
    Outcome printed = run(quillora() + " " + example("Invoice.rpt") + " --print 2>&1 >/dev/null");
    EXPECT_EQ(1, printed.status);
    EXPECT_NE(std::string::npos, printed.output.find("The report could not be printed")) << printed.output;
}

// The HTML of a report as a browser shows it: headless chromium prints it to PDF, and each printed
// page holds the same texts in the same order as the same page of the report's own PDF.
#include "tests/engine/html/HTMLTestSupport.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLRect.h"
#include "engine/report/Quillora.h"
#include "platform/foundation/NSData.h"
#include "tests/support/PostScriptTools.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

bool isOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && fs::exists(fs::path(folder) / program))
            return true;
    return false;
}

void writeFile(const fs::path& path, const NSData& data)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.bytes()),
                                                static_cast<std::streamsize>(data.length()));
}

int pageCount(const fs::path& pdf)
{
    ProgramResult info = runProgram({"pdfinfo", pdf.string()});
    std::size_t at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
}

// The words of one page, separated by single spaces.
std::string pageWords(const fs::path& pdf, int page)
{
    ProgramResult text = runProgram({"pdftotext", "-q", "-enc", "UTF-8", "-f", std::to_string(page), "-l",
                                     std::to_string(page), pdf.string(), "-"});
    std::istringstream stream(text.output);
    std::string words;
    std::string word;
    while (stream >> word)
        words += (words.empty() ? "" : " ") + word;
    return words;
}

// Three pages: a title with page references, a row of two texts, a group of texts in a framed
// box, non-ASCII text and a footer, each page with its own words.
Ref<QLDocumentInfo> threePageTemplate()
{
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    Ref<NSMutableArray> pages = NSMutableArray::array();
    for (const char* name : names) {
        std::string word = name;
        Ref<QLShape> frame = make<QLRect>();
        frame->setBounds(NSMakeRect(72, 480, 468, 170));
        Ref<QLShape> group = containerWithChildren(NSMakeRect(72, 480, 468, 170),
                                                   {htmlTestText("Nested first " + word, NSMakeRect(90, 610, 300, 20)),
                                                    htmlTestText("Nested second " + word, NSMakeRect(90, 560, 300, 20))});
        pages->addObject(pageWithChildren({htmlTestText("Report " + word + " page @Page@ of @PageMax@", NSMakeRect(72, 730, 400, 20)),
                                           htmlTestText("Region " + word, NSMakeRect(72, 690, 200, 20)),
                                           htmlTestText("Total " + word, NSMakeRect(380, 690, 150, 20)), frame, group,
                                           htmlTestText("Z\xC3\xBCrich & <Gen\xC3\xA8ve>", NSMakeRect(72, 300, 300, 20)),
                                           htmlTestText("Footer " + word, NSMakeRect(72, 40, 300, 20))}));
    }
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->setPages(pages);
    return document;
}

TEST(HTMLInBrowser, EachPrintedPageShowsThePDFPagesTexts)
{
    if (!isOnPath("chromium"))
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
    fs::path folder = makeTemporaryDirectory();
    std::string templatePath = (folder / "Pages.rpt").string();
    QLArchiver::archiver()->writeObjectToFilePackage(threePageTemplate().get(), *NSString::stringWithUTF8String(templatePath));
    Ref<NSString> path = NSString::stringWithUTF8String(templatePath);
    writeFile(folder / "report.pdf", *Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(path.get(), nullptr, nullptr));
    writeFile(folder / "report.html", *Quillora::HTMLReportWithTemplateNameOrPathObjectsUserInfo(path.get(), nullptr, nullptr));

    ProgramResult browser = runProgram({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                                        "--user-data-dir=" + (folder / "profile").string(),
                                        "--print-to-pdf=" + (folder / "browser.pdf").string(),
                                        "file://" + (folder / "report.html").string()});
    ASSERT_TRUE(fs::exists(folder / "browser.pdf")) << browser.output;

    ASSERT_EQ(pageCount(folder / "report.pdf"), 3);
    ASSERT_EQ(pageCount(folder / "browser.pdf"), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        std::string expected = pageWords(folder / "report.pdf", page);
        EXPECT_NE(expected.find("page " + std::to_string(page) + " of 3"), std::string::npos) << expected;
        EXPECT_EQ(pageWords(folder / "browser.pdf", page), expected);
    }
}

} // namespace

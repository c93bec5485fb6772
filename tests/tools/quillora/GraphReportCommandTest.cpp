// Bar graph reports through the quillora command: the example graph rendered to PDF and to
// PostScript and read back with the PDF tools and Ghostscript.
#include "tests/support/PostScriptTools.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/quillora/CommandRun.h"

#include <string>

namespace {

// Renders the example and returns what the command wrote, which the tests expect to be empty. The
// status is checked with EXPECT_EQ because a fatal assertion cannot stand in a function that
// returns a value.
std::string renderBudgets(const std::string& output, const char* format)
{
    Outcome rendered = renderExample("DepartmentBudgets", output, format);
    EXPECT_EQ(0, rendered.status) << rendered.output;
    return rendered.output;
}

// The title, every department's label and every value of the scale.
const char* const expectedTexts[] = {"Budget by department", "thousands of dollars, 2026", "Engineering", "Research",
                                     "Sales", "Marketing", "Customer Support", "Finance", "Facilities",
                                     "500", "400", "300", "200", "100", "0", "Page 1 of 1"};

} // namespace

// Each text is looked for on its own, so the test holds whatever order pdftotext gives the labels
// in.
TEST(GraphReportCommandTest, RendersTheExampleBarGraphAsPDF)
{
    std::string pdf = makeTemporaryDirectory() + "/DepartmentBudgets.pdf";
    EXPECT_EQ("", renderBudgets(pdf, "pdf"));
    Outcome check = run("qpdf --check " + pdf + " 2>&1");
    EXPECT_EQ(0, check.status) << check.output;
    Outcome text = run("pdftotext " + pdf + " - 2>&1");
    ASSERT_EQ(0, text.status);
    for (const char* expected : expectedTexts) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::string::npos, text.output.find(expected));
    }
    // An @ in the text would be a key of the template that was not replaced by its value.
    EXPECT_EQ(std::string::npos, text.output.find('@'));
    // The scale goes from 0 to 500 in steps of 100, so 600 would be one step too many.
    EXPECT_EQ(std::string::npos, text.output.find("600")) << "the scale stops at the first value above the largest";
}

// The same texts must come out of the other output format. The helpers take the PostScript itself
// rather than a path, so the file is read whole first, and interpreter errors are checked before
// the text is extracted.
TEST(GraphReportCommandTest, RendersTheExampleBarGraphAsPostScript)
{
    std::string ps = makeTemporaryDirectory() + "/DepartmentBudgets.ps";
    EXPECT_EQ("", renderBudgets(ps, "ps"));
    std::string postScript = readFile(ps);
    EXPECT_EQ("", ghostscriptErrors(postScript));
    std::string text = pdfText(postScript);
    for (const char* expected : expectedTexts) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::string::npos, text.find(expected));
    }
}

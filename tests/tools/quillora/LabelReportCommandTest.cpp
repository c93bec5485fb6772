// Label sheets through the quillora command: the example's twenty addresses on two sheets,
// checked with the PDF tools.
#include "tests/support/TestSupport.h"
#include "tests/tools/quillora/CommandRun.h"

#include <string>
#include <vector>

namespace {

// The text of one page of the PDF, laid out as it stands: labels of a row share a line.
std::string pageText(const std::string& pdf, int page)
{
    Outcome text = run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf
                       + " - 2>&1");
    EXPECT_EQ(0, text.status);
    return text.output;
}

// Each name appears once, after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& names)
{
    std::size_t previous = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::size_t at = text.find(name);
        ASSERT_NE(std::string::npos, at) << text;
        EXPECT_GE(at, previous);
        EXPECT_EQ(std::string::npos, text.find(name, at + 1));
        previous = at;
    }
}

} // namespace

TEST(LabelReportCommandTest, RendersTheExampleAddressesInNameOrderOnTwoSheets)
{
    std::string pdf = makeTemporaryDirectory() + "/MailingLabels.pdf";
    Outcome rendered = renderExample("MailingLabels", pdf);
    ASSERT_EQ(0, rendered.status) << rendered.output;
    EXPECT_EQ("", rendered.output);
    Outcome check = run("qpdf --check " + pdf + " 2>&1");
    EXPECT_EQ(0, check.status) << check.output;
    Outcome pages = run("pdfinfo " + pdf + " | grep '^Pages:'");
    EXPECT_NE(std::string::npos, pages.output.find(" 2\n")) << pages.output;

    std::string first = pageText(pdf, 1);
    expectInOrder(first, {"Arthur Pemberton", "Beatrice Shaw", "Callum Reid", "Daniel Brooks", "Eleanor Price",
                          "Fiona Gallagher", "Grace Okafor", "Henry Ashworth", "Isabel Moreno", "Jonah Whitfield",
                          "Keira Walsh", "Lucas Fontaine", "Matilda Young", "Nora Lindqvist", "Oliver Hartley"});
    // Name, street and city of a label on lines one below the other.
    expectInOrder(first, {"Arthur Pemberton", "2 Mill Road", "Cambridge CB1 2AD"});
    for (const char* expected : {"Mailing labels", "Sheet 1 of 2", "Page 1 of 2"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::string::npos, first.find(expected));
    }

    std::string second = pageText(pdf, 2);
    expectInOrder(second, {"Priya Raman", "Ruth Castellan", "Samuel Ortiz", "Thomas Baxter", "Victor Nakamura"});
    EXPECT_NE(std::string::npos, second.find("Sheet 2 of 2"));
    for (const char* other : {"Arthur Pemberton", "Oliver Hartley", "@"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(std::string::npos, second.find(other));
    }
}

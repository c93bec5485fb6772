/*
 * Gives the drawing tests their fonts and metrics and picks pieces out of finished PDF text. The
 * font helpers register the fixture folder before they look a name up. The text helpers work
 * together: a reference found after a key can be passed on to get the body of the object it names.
 */
#include "tests/engine/pdf/PDFDrawingTestSupport.h"

#include "tests/support/TestSupport.h"

namespace {

void useFixtureFonts()
{
    // The static initializer runs once per process, so the folder is not added again by later
    // lookups.
    static const bool added = [] {
        QLAFM::addFontSearchFolder(*NSString::stringWithUTF8String(fixturePath("pdf/Fonts")));
        return true;
    }();
    (void)added;
}

} // namespace

Ref<QLFont> drawingTestFont(const char* name, float size)
{
    useFixtureFonts();
    Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String(name), size);
    // A missing font marks the test as failed but does not stop it, so the caller still receives
    // the null reference.
    EXPECT_TRUE(font) << name;
    return font;
}

Ref<QLAFM> drawingTestMetrics(const char* name)
{
    useFixtureFonts();
    Ref<QLAFM> afm = QLAFM::fontWithName(*NSString::stringWithUTF8String(name));
    EXPECT_TRUE(afm) << name;
    return afm;
}

std::size_t occurrences(const std::string& text, const std::string& fragment)
{
    std::size_t count = 0;
    // Each search resumes behind the last match, so "aa" is counted once in "aaa". The fragment
    // must not be empty, or the position would never advance.
    for (std::size_t position = text.find(fragment); position != std::string::npos;
         position = text.find(fragment, position + fragment.size()))
        ++count;
    return count;
}

std::string objectBody(const std::string& pdf, const std::string& reference)
{
    std::size_t space = reference.find(' ');
    if (space == std::string::npos)
        return {};
    // The leading newline keeps object 7 from matching inside "17 0 obj". The generation is taken
    // to be 0.
    std::string header = "\n" + reference.substr(0, space) + " 0 obj\n";
    std::size_t start = pdf.find(header);
    if (start == std::string::npos)
        return {};
    start += header.size();
    std::size_t end = pdf.find("\nendobj\n", start);
    return end == std::string::npos ? std::string() : pdf.substr(start, end - start);
}

std::string referenceAfter(const std::string& text, const std::string& key)
{
    // The space after the key keeps "/FontFile" from matching "/FontFile2".
    std::size_t start = text.find(key + " ");
    if (start == std::string::npos)
        return {};
    start += key.size() + 1;
    std::size_t end = text.find(" R", start);
    return end == std::string::npos ? std::string() : text.substr(start, end + 2 - start);
}

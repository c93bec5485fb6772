/*
 * Makes fonts and text shapes for HTML tests, turns a document into its HTML string and takes that
 * string apart for checking. The checks search the text with patterns that rely on how the HTML is
 * written; they are no general HTML parser. A test gets the string from htmlOf and can then expand
 * its styles, split it into pages, check its nesting or count fragments.
 */
#include "tests/engine/html/HTMLTestSupport.h"

#include "tests/engine/text/TextTestSupport.h"

#include "engine/html/QLDocumentInfo+HTML.h"
#include "platform/foundation/NSData.h"

#include <map>
#include <regex>

Ref<QLFont> htmlTestFont(const char* name, float size)
{
    Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String(name), size);
    // Records a failure but does not stop, so a missing font is still returned to the caller.
    EXPECT_TRUE(font) << name;
    return font;
}

Ref<QLText> htmlTestText(const std::string& text, NSRect frame)
{
    Ref<QLText> shape = make<QLText>();
    shape->setBounds(frame);
    shape->setAttributedString(attributedText({{text, textAttributes(htmlTestFont("Helvetica", 12))}}));
    return shape;
}

std::string htmlOf(QLDocumentInfo& document)
{
    return std::string(ql::html::HTMLData(document)->view());
}

// Collects the rules named k and a number, then writes each rule's declarations next to the
// elements that use it. With a rule k3 of color:red, the class "cell k3" becomes the class "cell"
// and a css attribute "color:red". A name without a rule gets an empty one.
std::string withDeclarations(const std::string& html)
{
    static const std::regex rule("\\.(k[0-9]+)\\{([^}]*)\\}\n");
    std::map<std::string, std::string> rules;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), rule); it != std::sregex_iterator(); ++it)
        rules[(*it)[1]] = (*it)[2];
    static const std::regex named(" class=\"([a-z ]*?) ?(k[0-9]+)\"");
    std::string expanded;
    auto last = html.cbegin();
    for (auto it = std::sregex_iterator(html.begin(), html.end(), named); it != std::sregex_iterator(); ++it) {
        expanded.append(last, (*it)[0].first);
        expanded += " class=\"" + (*it)[1].str() + "\" css=\"" + rules[(*it)[2]] + "\"";
        last = (*it)[0].second;
    }
    expanded.append(last, html.cend());
    return expanded;
}

std::vector<std::string> pageBlocksOf(const std::string& html)
{
    std::vector<std::string> blocks;
    // Left open after "page" so that further classes may follow. A block runs to the next such
    // opening; the last ends at the body's end tag, or at the end of the text if there is none.
    const std::string open = "<div class=\"page";
    std::size_t start = html.find(open);
    while (start != std::string::npos) {
        std::size_t next = html.find(open, start + 1);
        std::size_t end = next != std::string::npos ? next : html.find("</body>", start);
        blocks.push_back(html.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = next;
    }
    return blocks;
}

// Keeps a stack of open elements and returns the first problem as a message, or an empty string if
// there is none. An empty parent is allowed for div and table so that a fragment can be checked by
// itself.
std::string nestingProblem(const std::string& html)
{
    // Where each element may stand: its parent's name.
    auto allowedIn = [](const std::string& name, const std::string& parent) {
        if (name == "tr")
            return parent == "table";
        if (name == "td")
            return parent == "tr";
        if (name == "table")
            return parent == "td" || parent == "div" || parent.empty();
        if (name == "span" || name == "a")
            return parent == "td" || parent == "a" || parent == "div";
        if (name == "svg")
            return parent == "td";
        if (name == "path")
            return parent == "svg";
        if (name == "div")
            return parent == "body" || parent.empty() || parent == "td" || parent == "div" || parent == "a";
        return true;
    };
    static const std::regex tag("<(/?)([a-zA-Z]+)[^>]*>");
    std::vector<std::string> open;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[2];
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // These have no end tag and would stay on the stack for good.
        if (name == "meta" || name == "br")
            continue;
        if ((*it)[1].length()) {
            if (open.empty() || open.back() != name)
                return "</" + name + "> closes <" + (open.empty() ? std::string("nothing") : open.back()) + ">";
            open.pop_back();
            continue;
        }
        std::string parent = open.empty() ? std::string() : open.back();
        if (!allowedIn(name, parent))
            return "<" + name + "> inside <" + parent + ">";
        open.push_back(name);
    }
    return open.empty() ? std::string() : "<" + open.back() + "> left open";
}

std::size_t occurrences(const std::string& text, const std::string& fragment)
{
    std::size_t count = 0;
    // Moves on by the fragment's length, so matches do not overlap: "aa" is found once in "aaa".
    // The fragment must not be empty, or the search would never advance.
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size()))
        ++count;
    return count;
}

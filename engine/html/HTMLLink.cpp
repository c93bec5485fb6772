#include "engine/html/HTMLLink.h"

#include "engine/html/HTMLEscaping.h"
#include "platform/foundation/NSStringEncoding.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ql::html {

namespace {

bool isASCIIAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isASCIIDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The URL as a browser's parser reads it: without leading and trailing controls and spaces, and
// without the tabs and line ends it skips anywhere.
std::u16string parsedForm(std::u16string_view url)
{
    std::size_t first = 0;
    std::size_t last = url.size();
    while (first < last && url[first] <= u' ')
        ++first;
    while (last > first && url[last - 1] <= u' ')
        --last;
    std::u16string form;
    for (char16_t c : url.substr(first, last - first))
        if (c != u'\t' && c != u'\n' && c != u'\r')
            form += c;
    return form;
}

// The scheme in lower case; empty for a relative URL.
std::string schemeOf(std::u16string_view url)
{
    if (url.empty() || !isASCIIAlpha(url[0]))
        return {};
    std::string scheme;
    for (char16_t c : url) {
        if (c == u':')
            return scheme;
        if (!isASCIIAlpha(c) && !isASCIIDigit(c) && c != u'+' && c != u'-' && c != u'.')
            return {};
        scheme += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 0x20 : c);
    }
    return {};
}

bool isNavigatingScheme(const std::string& scheme)
{
    static constexpr std::array<std::string_view, 7> schemes {"http", "https", "ftp", "mailto", "news", "tel", "file"};
    for (std::string_view allowed : schemes)
        if (scheme == allowed)
            return true;
    return false;
}

// The page number after "Page:", as the PDF output reads it: blanks, then digits.
std::optional<int> pageNumberOf(std::u16string_view rest)
{
    std::size_t position = rest.find_first_not_of(u" \t\n\r");
    if (position == std::u16string_view::npos || !isASCIIDigit(rest[position]))
        return std::nullopt;
    long long number = 0;
    for (; position < rest.size() && isASCIIDigit(rest[position]); ++position)
        number = std::min(number * 10 + (rest[position] - u'0'), 1000000000LL);
    return static_cast<int>(number);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The URL with every byte that may not stand in one percent-encoded (spaces, quotes, markup
// characters and everything outside ASCII as UTF-8), and a "%" that starts no escape as "%25";
// escapes already there stay.
std::u16string percentEncoded(std::u16string_view url)
{
    static constexpr std::string_view unsafe = "\"<>\\^`{|}";
    std::string bytes = utf8FromUTF16(url);
    std::u16string encoded;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        auto byte = static_cast<unsigned char>(bytes[index]);
        bool escapes = byte == '%' && index + 2 < bytes.size() && isHexDigit(bytes[index + 1]) && isHexDigit(bytes[index + 2]);
        if (byte > ' ' && byte < 0x7f && unsafe.find(static_cast<char>(byte)) == std::string_view::npos
            && (byte != '%' || escapes)) {
            encoded += static_cast<char16_t>(byte);
            continue;
        }
        static constexpr char digits[] = "0123456789ABCDEF";
        encoded += u'%';
        encoded += static_cast<char16_t>(digits[byte >> 4]);
        encoded += static_cast<char16_t>(digits[byte & 15]);
    }
    return encoded;
}

} // namespace

std::string HTMLPageIdentifier(int pageNumber)
{
    return "page-" + std::to_string(pageNumber);
}

std::optional<std::string> HTMLLinkTarget(const NSString& url)
{
    std::u16string_view characters = url.characters();
    if (characters.starts_with(u"Page:")) {
        std::optional<int> page = pageNumberOf(characters.substr(5));
        if (!page)
            return std::nullopt;
        return '#' + HTMLPageIdentifier(*page);
    }
    std::u16string form = parsedForm(characters);
    if (form.empty())
        return std::nullopt;
    std::string scheme = schemeOf(form);
    if (!scheme.empty() && !isNavigatingScheme(scheme))
        return std::nullopt;
    return escapedHTML(percentEncoded(form));
}

} // namespace ql::html

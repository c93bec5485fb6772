// NSString(Paths): '/'-separated paths, as on the platform: components, extensions, joining,
// the home folder and standardizing.
#include "platform/foundation/NSString.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSStringPrivate.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

using ql::makeString;

namespace {

// A non-empty HOME wins over the user database. The result is empty when neither gives a folder.
std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    // The strings that the entry points to live in this buffer, so the folder is copied into the
    // returned string before the buffer goes.
    std::vector<char> buffer(16384);
    // A lookup that finds no entry can still return 0, so the found pointer is tested as well.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Asks only the user database; HOME is not consulted, even when the name is that of the current
// user.
std::string homeDirectoryOfUser(const std::string& user)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Joins path text and cleans the joint: runs of '/' become one, and a trailing '/' goes unless
// the whole path is "/".
std::u16string withSingleSlashes(std::u16string_view path)
{
    std::u16string out;
    out.reserve(path.size());
    for (char16_t c : path) {
        // Looks at the last character written, so a run of any length shrinks to one: "a///b"
        // becomes "a/b".
        if (c == u'/' && !out.empty() && out.back() == u'/')
            continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == u'/')
        out.pop_back();
    return out;
}

// The path without trailing slashes ("/" stays "/").
std::u16string_view withoutTrailingSlashes(std::u16string_view path)
{
    while (path.size() > 1 && path.back() == u'/')
        path.remove_suffix(1);
    return path;
}

// The position of the extension's '.' in the last component, or npos. A leading dot names a
// hidden file, not an extension.
std::size_t extensionDot(std::u16string_view path)
{
    std::size_t slash = path.rfind(u'/');
    std::size_t componentStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind(u'.');
    // A dot before the last slash belongs to a folder: in "a.b/c" the dot is at 1 and the
    // component starts at 4, so there is no extension. In ".profile" both are 0, which the
    // equality case rejects.
    if (dot == std::u16string_view::npos || dot <= componentStart)
        return std::u16string_view::npos;
    return dot;
}

} // namespace

Ref<NSString> NSString::lastPathComponent() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    // The root is its own last component; cutting after its slash would leave an empty string.
    if (path == u"/")
        return stringWithCharacters(path);
    std::size_t slash = path.rfind(u'/');
    return stringWithCharacters(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Takes the text after the last dot only, so "a.tar.gz" gives "gz", and "name." gives an empty
// string.
Ref<NSString> NSString::pathExtension() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    std::size_t dot = extensionDot(path);
    if (dot == std::u16string_view::npos)
        return string();
    return stringWithCharacters(path.substr(dot + 1));
}

// "/a/b/" gives "/a", "/a" gives "/", and a single relative component such as "a" gives an empty
// string.
Ref<NSString> NSString::stringByDeletingLastPathComponent() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return string();
    if (path == u"/")
        return stringWithCharacters(path);
    std::u16string_view parent = path.substr(0, slash);
    // Doubled slashes before the last component go too, so "/a//b" gives "/a". If nothing is left,
    // the component sat directly under the root.
    while (!parent.empty() && parent.back() == u'/')
        parent.remove_suffix(1);
    return stringWithCharacters(parent.empty() ? std::u16string_view(u"/") : parent);
}

// Trailing slashes are dropped even when there is no extension: "a/b.txt/" gives "a/b", and "a/b/"
// also gives "a/b".
Ref<NSString> NSString::stringByDeletingPathExtension() const
{
    std::u16string_view path = withoutTrailingSlashes(characters());
    std::size_t dot = extensionDot(path);
    return stringWithCharacters(dot == std::u16string_view::npos ? path : path.substr(0, dot));
}

Ref<NSString> NSString::stringByAppendingPathComponent(const NSString& component) const
{
    std::u16string_view path = characters();
    std::u16string joined(path);
    // No slash is added beside an empty side, so appending "a" to an empty path gives "a" and not
    // the absolute "/a". Surplus slashes are cleaned below: "/a/" with "/b" gives "/a/b".
    if (!path.empty() && !component.characters().empty())
        joined += u'/';
    joined += component.characters();
    return makeString(withSingleSlashes(joined));
}

Ref<NSString> NSString::stringByAppendingPathComponent(std::string_view component) const
{
    return stringByAppendingPathComponent(*stringWithUTF8String(component));
}

// Trailing slashes go first so that the dot joins the name: "a/b/" with "txt" gives "a/b.txt". An
// extension already there is kept.
Ref<NSString> NSString::stringByAppendingPathExtension(const NSString& extension) const
{
    std::u16string joined(withoutTrailingSlashes(characters()));
    joined += u'.';
    joined += extension.characters();
    return makeString(std::move(joined));
}

Ref<NSString> NSString::stringByAppendingPathExtension(std::string_view extension) const
{
    return stringByAppendingPathExtension(*stringWithUTF8String(extension));
}

Ref<NSString> NSString::stringByExpandingTildeInPath() const
{
    std::u16string_view path = characters();
    if (path.empty() || path.front() != u'~')
        return stringWithCharacters(path);
    std::size_t slash = path.find(u'/');
    // The name lies between the tilde and the first slash: in "~user/x" the slash is at 5, so four
    // characters are taken. A bare "~" or "~/x" gives an empty name, meaning the current user.
    std::u16string_view user = path.substr(1, slash == std::u16string_view::npos ? std::u16string_view::npos : slash - 1);
    std::string home = user.empty() ? homeDirectory() : homeDirectoryOfUser(ql::utf8FromUTF16(user));
    // With no known home folder the path comes back unchanged, tilde included.
    if (home.empty())
        return stringWithCharacters(path);
    std::u16string expanded = ql::utf16FromUTF8(home);
    if (slash != std::u16string_view::npos)
        expanded += path.substr(slash);
    return makeString(withSingleSlashes(expanded));
}

// Splits the path into components, drops empty ones and ".", resolves ".." and joins the rest:
// "/a/./b/../c" becomes "/a/c". The file system is not asked about links.
Ref<NSString> NSString::stringByStandardizingPath() const
{
    Ref<NSString> expanded = stringByExpandingTildeInPath();
    // The components below are views into this string, so expanded must stay alive until they are
    // joined.
    std::u16string_view path = expanded->characters();
    if (path.empty())
        return expanded;
    bool absolute = path.front() == u'/';
    std::vector<std::u16string_view> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find(u'/', start);
        std::size_t end = slash == std::u16string_view::npos ? path.size() : slash;
        std::u16string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == u".")
            continue;
        // Lexical only: ".." above the root stays at the root; relative paths keep it.
        if (component == u".." && absolute) {
            // With nothing to pop, as in "/..", the component is simply dropped.
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::u16string out = absolute ? u"/" : u"";
    for (std::size_t k = 0; k < components.size(); ++k) {
        if (k > 0)
            out += u'/';
        out += components[k];
    }
    // Only a relative path can end up empty, such as "./", and it then names the current folder.
    if (out.empty())
        return makeString(u".");
    return makeString(std::move(out));
}

// "/a/b/" gives "/", "a", "b", "/", while "/" alone gives a single "/".
Ref<NSArray> NSString::pathComponents() const
{
    std::u16string_view path = characters();
    auto components = make<NSMutableArray>();
    if (path.empty())
        return components;
    if (path.front() == u'/')
        components->addObject(stringWithCharacters(u"/"));
    std::size_t start = 0;
    while (start < path.size()) {
        while (start < path.size() && path[start] == u'/')
            ++start;
        // Trailing slashes end the scan here; otherwise an empty component would be added.
        if (start == path.size())
            break;
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        components->addObject(stringWithCharacters(path.substr(start, end - start)));
        start = end;
    }
    // The platform marks a directory path's trailing slash with a last "/" component.
    if (path.size() > 1 && path.back() == u'/')
        components->addObject(stringWithCharacters(u"/"));
    return components;
}

// Reverses pathComponents except for a trailing slash: "/", "a", "/" joins to "/" followed by
// "/a///" and is cleaned to "/a". An element that is not a string raises.
Ref<NSString> NSString::pathWithComponents(const NSArray& components)
{
    std::u16string joined;
    for (const Ref<NSObject>& object : components) {
        auto* component = dynamic_cast<const NSString*>(object.get());
        if (!component)
            NSException::raise(NSInvalidArgumentException, "*** +[NSString pathWithComponents:]: a component is not a string");
        if (!joined.empty())
            joined += u'/';
        joined += component->characters();
    }
    return makeString(withSingleSlashes(joined));
}

// A leading tilde counts as absolute, although the path has not been expanded.
bool NSString::isAbsolutePath() const
{
    std::u16string_view path = characters();
    return !path.empty() && (path.front() == u'/' || path.front() == u'~');
}

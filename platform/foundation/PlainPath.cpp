/*
 * Turns a name or path from outside into a resolved path, but only when it stays inside a given
 * folder. pathForNameInFolder refuses a name that is not one plain component, joins the rest to
 * the folder and passes the result on to resolvedPathInsideFolder, which resolves both sides
 * before comparing them. Failure travels as an empty string out of resolvedPath and as nullopt
 * from the two functions above it.
 */
#include "platform/foundation/PlainPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ql {

bool isPlainPathComponent(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool isPlainPathComponent(const NSString& name)
{
    return isPlainPathComponent(name.UTF8String());
}

std::string resolvedPath(const std::string& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? std::string() : resolved.string();
}

std::optional<std::string> resolvedPathInsideFolder(const std::string& path, const std::string& folder)
{
    fs::path resolved = resolvedPath(path);
    fs::path resolvedFolder = resolvedPath(folder);
    if (resolved.empty() || resolvedFolder.empty())
        return std::nullopt;
    // Compared component by component, not as text: "/a/bc" starts with the characters of "/a/b",
    // but "bc" differs from "b", so folderEnd stops short of the end and the path is outside. The
    // folder itself counts as inside.
    auto [folderEnd, pathPosition] = std::mismatch(resolvedFolder.begin(), resolvedFolder.end(), resolved.begin(),
                                                   resolved.end());
    (void)pathPosition;
    // A trailing separator of the folder ends in an empty component.
    bool inside = folderEnd == resolvedFolder.end()
        || (std::next(folderEnd) == resolvedFolder.end() && folderEnd->empty());
    if (!inside)
        return std::nullopt;
    return resolved.string();
}

std::optional<std::string> pathForNameInFolder(const NSString& name, const std::string& folder)
{
    std::string component = name.UTF8String();
    if (!isPlainPathComponent(component))
        return std::nullopt;
    return resolvedPathInsideFolder((fs::path(folder) / component).string(), folder);
}

} // namespace ql

/*
 * Keeps one shared object for each directory path and answers resource paths, property-list values
 * and classes from it. bundleWithPath normalizes the path and searches a process-wide registry
 * before making anything, so equal paths give the same object with the same cached state. Resource
 * lookups start from resourcePath and pass each caller-supplied component through a plain-name
 * check before touching the disk. Class lookups run load first, which takes the executable's name
 * from infoDictionary, opens the library and lets it register its classes.
 */
#include "platform/foundation/NSBundle.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPropertyListPrivate.h"
#include "platform/foundation/PlainPath.h"
#include "platform/foundation/NSString.h"

#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every bundle made, for the life of the process; single-threaded by design.
std::vector<Ref<NSBundle>>& bundleRegistry()
{
    // The vector is never deleted, so no destructor releases the bundles while the process exits.
    static auto* bundles = new std::vector<Ref<NSBundle>>();
    return *bundles;
}

Ref<NSString> stringFromPath(const fs::path& path)
{
    return NSString::stringWithUTF8String(path.string());
}

bool isDirectory(const fs::path& path)
{
    // With an error code, a missing or unreadable path answers false instead of throwing.
    std::error_code error;
    return fs::is_directory(path, error);
}

// The folder a caller's subdirectory names, each component plain; nothing when it is not.
std::optional<fs::path> subdirectory(fs::path base, const NSString* directory)
{
    if (!directory || directory->length() == 0)
        return base;
    std::string components = directory->UTF8String();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = components.find('/', start);
        // For "Fonts/Latin" the first pass takes 0 to 5, giving "Fonts", and the second starts at
        // 6 and runs to the end. A trailing slash gives an empty last component, which goes
        // through the same check.
        std::string_view component = std::string_view(components).substr(start, end == std::string::npos ? end : end - start);
        if (!ql::isPlainPathComponent(component))
            return std::nullopt;
        base /= component;
        if (end == std::string::npos)
            return base;
        start = end + 1;
    }
}

NSComparisonResult compareStrings(NSObject* a, NSObject* b)
{
    // The casts are unchecked, so this may only sort arrays that hold nothing but strings.
    return static_cast<NSString*>(a)->compare(*static_cast<NSString*>(b));
}

} // namespace

NSBundle::NSBundle(Ref<NSString> path)
    : _path(std::move(path))
{
}

NSBundle::~NSBundle() = default;

Ref<NSBundle> NSBundle::bundleWithPath(const NSString& path)
{
    std::string text = path.UTF8String();
    // System calls stop at a zero character, so a path holding one would name a different
    // directory from the text compared below.
    if (text.empty() || text.find('\0') != std::string::npos)
        return nullptr;
    std::error_code error;
    // Normalizing works on the text alone: "." and ".." go, but symbolic links stay, so a link and
    // its target are two bundles.
    fs::path directory = fs::absolute(text, error).lexically_normal();
    if (error)
        return nullptr;
    // A trailing slash survives normalizing as an empty file name: "/opt/app/" becomes "/opt/app"
    // here, so both spellings find one bundle. The root has no shorter form and is left alone.
    if (!directory.has_filename() && directory.has_parent_path() && directory != directory.root_path())
        directory = directory.parent_path();
    if (!isDirectory(directory))
        return nullptr;
    Ref<NSString> normalized = stringFromPath(directory);
    for (const Ref<NSBundle>& bundle : bundleRegistry())
        if (bundle->_path->isEqualToString(normalized.get()))
            return bundle;
    Ref<NSBundle> bundle = make<NSBundle>(std::move(normalized));
    bundleRegistry().push_back(bundle);
    return bundle;
}

Ref<NSBundle> NSBundle::mainBundle()
{
    // Kept for the whole process, like every bundle.
    static NSBundle* const bundle = [] {
        std::error_code error;
        fs::path program = fs::read_symlink("/proc/self/exe", error);
        // When the link cannot be read, the current directory stands in. If that fails too, the
        // folder is empty, bundleWithPath answers nil and the exception below is raised.
        fs::path folder = error ? fs::current_path(error) : program.parent_path();
        Ref<NSBundle> main = bundleWithPath(*stringFromPath(folder));
        if (!main)
            NSException::raiseFormat(NSInternalInconsistencyException, "The program's folder %s is not a directory",
                                     folder.string());
        // Makes load answer at once, so classNamed looks up the program's own classes without
        // searching for a library.
        main->_loaded = true;
        // The raw pointer outlives the local reference because the registry holds another.
        return main.get();
    }();
    return Ref<NSBundle>(bundle);
}

Ref<NSArray> NSBundle::allBundles()
{
    // The array is a snapshot: bundles made later do not appear in it.
    return make<NSArray>(NSArray::Storage(bundleRegistry().begin(), bundleRegistry().end()));
}

Ref<NSString> NSBundle::resourcePath() const
{
    fs::path resources = fs::path(_path->UTF8String()) / "Resources";
    return isDirectory(resources) ? stringFromPath(resources) : _path;
}

Ref<NSString> NSBundle::pathForResource(const NSString& name, const NSString* type) const
{
    return pathForResource(name, type, nullptr);
}

Ref<NSString> NSBundle::pathForResource(const NSString& name, const NSString* type, const NSString* directory) const
{
    std::optional<fs::path> folder = subdirectory(fs::path(resourcePath()->UTF8String()), directory);
    if (!folder)
        return nullptr;
    std::string fileName = name.UTF8String();
    if (!ql::isPlainPathComponent(fileName))
        return nullptr;
    if (type && type->length() > 0)
        fileName += "." + type->UTF8String();
    // Checked again because the type can bring in a slash: "a" with type "b/c" would make "a.b/c".
    if (!ql::isPlainPathComponent(fileName))
        return nullptr;
    fs::path candidate = *folder / fileName;
    std::error_code error;
    if (!fs::exists(candidate, error))
        return nullptr;
    return stringFromPath(candidate);
}

Ref<NSArray> NSBundle::pathsForResourcesOfType(const NSString* type, const NSString* directory) const
{
    auto paths = make<NSMutableArray>();
    std::optional<fs::path> folder = subdirectory(fs::path(resourcePath()->UTF8String()), directory);
    if (!folder)
        return paths;
    // The dot belongs to the suffix, and the size test below wants at least one character before
    // it: for "font", "a.font" matches and a file named just ".font" does not.
    std::string suffix = type && type->length() > 0 ? "." + type->UTF8String() : std::string();
    std::error_code error;
    fs::directory_iterator iterator(*folder, error);
    if (error)
        return paths;
    while (iterator != fs::directory_iterator()) {
        std::string name = iterator->path().filename().string();
        if (ql::isPlainPathComponent(name) && name.size() > suffix.size() && name.ends_with(suffix))
            paths->addObject(stringFromPath(iterator->path()));
        // Advancing with an error code avoids a throw; when reading fails midway, the paths found
        // so far are still sorted and returned.
        iterator.increment(error);
        if (error)
            break;
    }
    paths->sortUsingFunction(compareStrings);
    return paths;
}

Ref<NSDictionary> NSBundle::infoDictionary() const
{
    if (_infoDictionary)
        return _infoDictionary;
    fs::path bundle(_path->UTF8String());
    for (const fs::path& file : {bundle / "Info.plist", bundle / "Resources" / "Info.plist"}) {
        if (Ref<NSDictionary> dictionary = ql::dictionaryFromPropertyListFile(file.string())) {
            _infoDictionary = dictionary;
            return _infoDictionary;
        }
    }
    // An empty dictionary is cached too, so the files are searched for only once and callers can
    // use the result without a nil check.
    _infoDictionary = NSDictionary::dictionary();
    return _infoDictionary;
}

bool NSBundle::load()
{
    if (_loaded)
        return true;
    fs::path bundle(_path->UTF8String());
    auto named = ref_cast<NSString>(infoDictionary()->objectForKey("NSExecutable"));
    // Without a name in the dictionary, a bundle at "/plugins/Charts.bundle" is expected to hold
    // "Charts.so".
    std::string executable = named ? named->UTF8String() : bundle.stem().string() + ".so";
    if (!ql::isPlainPathComponent(executable)) {
        NSLog("Bundle %@: the executable name \"%s\" is not a file name inside the bundle", _path, executable);
        return false;
    }
    // Code is loaded from inside the bundle only, even through a symbolic link.
    std::error_code error;
    if (!fs::is_regular_file(bundle / executable, error)) {
        NSLog("Bundle %@ has no executable %s", _path, executable);
        return false;
    }
    std::optional<std::string> file = ql::resolvedPathInsideFolder((bundle / executable).string(), bundle.string());
    if (!file) {
        NSLog("Bundle %@: the executable %s lies outside the bundle", _path, executable);
        return false;
    }
    // RTLD_NOW resolves every undefined function here, so a missing one fails the load rather than
    // a later call. RTLD_LOCAL keeps the library's symbols from resolving references in libraries
    // loaded afterwards.
    void* library = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Reading the message also clears it, so it is fetched once and kept.
        const char* reason = dlerror();
        NSLog("Bundle %@ cannot be loaded: %s", _path, reason ? reason : "unknown error");
        return false;
    }
    // The library stays loaded for the life of the process: its classes are registered by name.
    using Registration = void (*)();
    auto registerClasses = reinterpret_cast<Registration>(dlsym(library, "QLBundleRegisterClasses"));
    // The function is optional: a library without it still counts as loaded.
    if (registerClasses) {
        try {
            registerClasses();
        } catch (const NSException& exception) {
            NSLog("Bundle %@ failed to register its classes: %s", _path, exception.reason());
            // _loaded stays false, as on every failure above, so the next call tries the whole
            // load again.
            return false;
        }
    }
    _loaded = true;
    return true;
}

Class* NSBundle::classNamed(const NSString& name)
{
    if (!load())
        return nullptr;
    // Only the name is passed on, so the lookup is not limited to classes that came from this
    // bundle.
    return NSClassFromString(&name);
}

Class* NSBundle::principalClass()
{
    auto name = ref_cast<NSString>(infoDictionary()->objectForKey("NSPrincipalClass"));
    // Without a principal class name the bundle's code is not loaded at all.
    return name ? classNamed(*name) : nullptr;
}

Ref<NSObject> NSBundle::copyWithZone() const
{
    // A copy is the same object, which keeps the rule of one bundle per path.
    return Ref<NSObject>(const_cast<NSBundle*>(this));
}

Ref<NSArray> NSStandardLibraryPaths()
{
    return NSArray::array();
}

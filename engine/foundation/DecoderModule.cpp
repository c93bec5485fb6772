/*
 * Finds functions in a shared library by name, through dlopen and dlsym. decoderModuleEntry takes
 * the library's handle from loadModule, which keeps one handle per path, and then looks up the
 * name. Either step's failure ends in raiseCannotLoad with the loader's own message.
 */
#include "engine/foundation/DecoderModule.h"

#include "platform/foundation/NSException.h"

#include <dlfcn.h>
#include <filesystem>
#include <map>

namespace ql {

namespace {

// Loaded modules stay loaded to the end of the process: their libraries keep process-wide state.
std::map<std::string, void*>& loadedModules()
{
    static std::map<std::string, void*> modules;
    return modules;
}

[[noreturn]] void raiseCannotLoad(const std::string& path, const char* purpose, const char* reason)
{
    NSException::raiseFormat(NSGenericException, "Cannot load the decoder module %s to %s: %s", path, purpose,
                             reason ? reason : "unknown error");
}

void* loadModule(const std::string& path, const char* purpose)
{
    auto [entry, inserted] = loadedModules().try_emplace(path, nullptr);
    if (!entry->second) {
        // Local: the module's libraries must not stand in for symbols of the host's own.
        entry->second = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // The empty entry is removed so that a later call tries to load again.
        if (!entry->second) {
            loadedModules().erase(entry);
            raiseCannotLoad(path, purpose, dlerror());
        }
    }
    return entry->second;
}

} // namespace

std::string decoderModulePath()
{
    static const std::string path = [] {
        Dl_info info {};
        std::filesystem::path library;
        // Asks the loader which library contains this very function. A relative name is resolved
        // against the working directory once, and the static keeps the answer if that directory
        // changes later.
        if (dladdr(reinterpret_cast<void*>(&decoderModulePath), &info) && info.dli_fname)
            library = std::filesystem::absolute(info.dli_fname);
        return (library.parent_path() / "libQuilloraDecoders.so").string();
    }();
    return path;
}

void* decoderModuleEntry(const std::string& path, const char* name, const char* purpose)
{
    void* module = loadModule(path, purpose);
    // Drops any earlier error, so that the dlerror below speaks of this lookup.
    dlerror();
    void* entry = dlsym(module, name);
    if (!entry)
        raiseCannotLoad(path, purpose, dlerror());
    return entry;
}

} // namespace ql

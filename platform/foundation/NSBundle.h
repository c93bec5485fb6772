// NSBundle: a directory of resources and, optionally, code: the program's own folder, the
// framework's resources, the PostScript bundle and the user's plug-ins. Resources are found by
// name and type inside the bundle only; code is a shared object inside the bundle, loaded once.
//
//   Ref<NSBundle> bundle = NSBundle::bundleWithPath(*path);   // nil when not a directory
//   Ref<NSString> font = bundle->pathForResource(*"Helvetica"_ns, "font"_ns.get(), "Fonts"_ns.get());
//   Class* view = bundle->classNamed(*"QLPSView"_ns);         // loads "<bundle>/<name>.so"
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class NSArray;
class NSDictionary;
class NSString;

class QL_EXPORT NSBundle : public NSObject {
    QL_OBJECT(NSBundle, NSObject)
public:
    ~NSBundle() override;

    // The bundle of a directory, the same object for the same path every time; nil when the
    // path is not a directory. Bundles live for the whole process.
    static Ref<NSBundle> bundleWithPath(const NSString& path);
    // The folder of the running program; its code counts as loaded.
    static Ref<NSBundle> mainBundle();
    // Every bundle made so far, in the order made.
    static Ref<NSArray> allBundles();

    const Ref<NSString>& bundlePath() const { return _path; }
    // "<bundle>/Resources" when that directory exists, else the bundle's own folder.
    Ref<NSString> resourcePath() const;

    // The path of the resource "name.type" (just "name" for a nil or empty type) in the resource
    // folder or its subdirectory; nil when it does not exist. A name or directory with "/", ".."
    // or a leading "." component is not looked up: callers never reach outside the bundle.
    Ref<NSString> pathForResource(const NSString& name, const NSString* type) const;
    Ref<NSString> pathForResource(const NSString& name, const NSString* type, const NSString* directory) const;
    // The paths of every resource of the type (any for nil or empty) in that folder, sorted.
    Ref<NSArray> pathsForResourcesOfType(const NSString* type, const NSString* directory) const;

    // "Info.plist" of the bundle (or of its resource folder); empty when there is none.
    Ref<NSDictionary> infoDictionary() const;

    // Loads the bundle's code: the shared object that Info.plist's "NSExecutable" names, else
    // "<bundle name>.so", which must lie inside the bundle. After loading, the library's
    // QLBundleRegisterClasses() registers its classes. NO (logged) when it cannot be loaded.
    bool load();
    bool isLoaded() const { return _loaded; }
    // The class of that name, after loading the code; nil when either fails.
    Class* classNamed(const NSString& name);
    // The class Info.plist's "NSPrincipalClass" names; nil without one.
    Class* principalClass();

    Ref<NSObject> copyWithZone() const override;

private:
    NSBundle(const NSBundle&) = delete;
    explicit NSBundle(Ref<NSString> path);

    Ref<NSString> _path;
    mutable Ref<NSDictionary> _infoDictionary;
    bool _loaded = false;
};

// The platform's library folders searched for shared resources. This system searches only its
// install's own folders, so the list is empty.
QL_EXPORT Ref<NSArray> NSStandardLibraryPaths();

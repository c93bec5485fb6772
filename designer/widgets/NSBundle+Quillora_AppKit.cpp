/*
 * Looks up a bundle's image and tool by the bundle's name. An image comes from the process-wide
 * map if it is there, else from the bundle's resource files; a tool comes from the class registry
 * and is handed out as a shared instance.
 */
#include "designer/widgets/NSBundle+Quillora_AppKit.h"

#include "engine/foundation/NSBundle+Quillora.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/Class.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSImageRep.h"

#include <map>
#include <string>

namespace {

// Images by name, kept for the life of the process (single-threaded by design).
std::map<std::string, Ref<NSImageRep>>& namedImages()
{
    static std::map<std::string, Ref<NSImageRep>> images;
    return images;
}

Ref<NSImageRep> imageFromResources(const NSBundle& bundle, const NSString& name)
{
    // The order of the registered classes, then of each class's file types, decides which resource
    // wins. A file that is missing, or that the class can't turn into an image, moves the search
    // on to the next type.
    for (Class* repClass : NSImageRep::registeredImageRepClasses()) {
        Ref<NSArray> types = NSImageRep::imageUnfilteredFileTypesOfClass(*repClass);
        if (!types)
            continue;
        for (const Ref<NSObject>& type : *types) {
            Ref<NSString> path = bundle.pathForResource(name, static_cast<const NSString*>(type.get()));
            Ref<NSData> data = path ? NSData::dataWithContentsOfFile(*path) : nullptr;
            if (!data)
                continue;
            if (Ref<NSImageRep> rep = NSImageRep::imageRepOfClassWithData(*repClass, data))
                return rep;
        }
    }
    return nullptr;
}

} // namespace

Ref<NSImageRep> ql::bundleImage(const NSBundle& bundle)
{
    Ref<NSString> name = ql::name(bundle);
    if (!name)
        return nullptr;
    auto& images = namedImages();
    // The name alone is the key, so a hit answers without touching the bundle's files.
    if (auto found = images.find(name->UTF8String()); found != images.end())
        return found->second;
    Ref<NSImageRep> image = imageFromResources(bundle, *name);
    // A failed search isn't stored, so the next call looks through the resources again.
    if (image)
        images[name->UTF8String()] = image;
    return image;
}

Ref<NSObject> ql::bundleTool(const NSBundle& bundle)
{
    Ref<NSString> name = ql::name(bundle);
    // A bundle named "Line" asks for the class "LineTool"; a bundle without a name has no tool.
    Class* toolClass = name ? Class::classNamed(std::string(name->UTF8String()) + "Tool") : nullptr;
    return toolClass ? ql::sharedInstanceOfClass(toolClass) : nullptr;
}

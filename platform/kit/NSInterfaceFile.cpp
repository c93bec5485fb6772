/*
 * Maps interface file names to builder functions, so that loading a file means running its builder
 * on the owner. Builders must be registered before the load, and they can attach objects to the
 * owner through NSConnectOutlet.
 */
#include "platform/kit/NSInterfaceFile.h"

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"

#include <map>

namespace {

std::map<std::string, NSInterfaceFileBuilder>& registry()
{
    static std::map<std::string, NSInterfaceFileBuilder> builders;
    return builders;
}

} // namespace

void NSRegisterInterfaceFile(const std::string& name, NSInterfaceFileBuilder builder)
{
    // Registering a name again replaces its earlier builder.
    registry()[name] = std::move(builder);
}

bool NSInterfaceFileExists(const std::string& name)
{
    return registry().contains(name);
}

bool NSLoadInterfaceFile(const NSString& name, NSObject* owner)
{
    auto found = registry().find(name.UTF8String());
    if (found == registry().end() || !owner) {
        NSLog("Could not load the interface file %@", name);
        return false;
    }
    // A copy: the builder may register files itself.
    NSInterfaceFileBuilder builder = found->second;
    // Holds the owner until the builder returns, even if the builder drops other references to it.
    Ref<NSObject> keepAlive(owner);
    builder(*owner);
    return true;
}

void NSConnectOutlet(NSObject& owner, const char* outlet, Ref<NSObject> object)
{
    // The outlet is set by key, so a builder needs only the outlet's name and not the owner's C++
    // type.
    owner.takeValueForKey(object, *NSString::stringWithUTF8String(outlet));
}

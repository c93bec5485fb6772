// NSObject(QLKeyChain): key chains on any object.
#include "platform/foundation/NSObject.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <exception>

Ref<NSObject> NSObject::valueForKeyChain(const NSString& chain) const
{
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    std::u16string_view characters = chain.characters();
    std::size_t cut = characters.find_first_of(u".[");
    Ref<NSString> key(const_cast<NSString*>(&chain));
    Ref<NSString> rest;
    if (cut != std::u16string_view::npos && cut != 0) {
        key = make<NSPiggyBackString>(key, NSMakeRange(0, cut));
        std::size_t restStart = characters[cut] == u'.' ? cut + 1 : cut;
        rest = make<NSPiggyBackString>(Ref<NSString>(const_cast<NSString*>(&chain)),
                                       NSMakeRange(restStart, characters.size() - restStart));
    }
    try {
        Ref<NSObject> value = valueForKey(*key);
        if (!rest || !value)
            return rest ? nullptr : value;
        return value->valueForKeyChain(*rest);
    } catch (const NSException&) {
        return nullptr;
    } catch (const std::exception&) {
        // A host's accessor failed in its own way; key chains answer nil for it too.
        return nullptr;
    }
}

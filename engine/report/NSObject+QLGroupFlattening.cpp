/*
 * Follows a key chain through real objects, one key per recursive call, until a value is an array,
 * and joins the keys passed on the way back into the answer.
 */
#include "engine/report/NSObject+QLGroupFlattening.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"

#include <exception>

namespace ql {

Ref<NSString> firstToManyKeyForKeyChain(const NSObject& object, const NSString& chain)
{
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    // Split as key chains are: before the first "." or "["; the rest keeps a "[".
    std::u16string_view characters = chain.characters();
    std::size_t cut = characters.find_first_of(u".[");
    // A chain that starts with a separator is looked up whole, as one key: "[0].title" has no
    // first part to split off.
    if (cut == 0)
        cut = std::u16string_view::npos;
    std::u16string_view first = characters.substr(0, cut);
    try {
        Ref<NSObject> value = object.valueForKey(*NSString::stringWithCharacters(first));
        if (dynamic_cast<NSArray*>(value.get()))
            return NSString::stringWithCharacters(first);
        if (!value || cut == std::u16string_view::npos)
            return nullptr;
        // "studio.movies" leaves "movies", while "list[0].title" leaves "[0].title".
        std::size_t restStart = characters[cut] == u'.' ? cut + 1 : cut;
        Ref<NSString> rest = NSString::stringWithCharacters(characters.substr(restStart));
        // A chain ending in "." has an empty rest and finds nothing more.
        Ref<NSString> inner = rest->length() ? firstToManyKeyForKeyChain(*value, *rest) : nullptr;
        if (!inner)
            return nullptr;
        return NSString::stringWithFormat("%@.%@", NSString::stringWithCharacters(first), inner);
    } catch (const NSException&) {
        return nullptr;
    } catch (const std::exception&) {
        // A host's accessor failed in its own way.
        return nullptr;
    }
}

} // namespace ql

/*
 * Answers key chains on a flattened row: an entry named by the first key wins over the default
 * object, so an ancestor hides a property of the same name.
 */
#include "engine/report/QLDataSourceFlatteningDictionary.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/foundation/NSObject+Quillora.h"

QLDataSourceFlatteningDictionary::~QLDataSourceFlatteningDictionary() = default;

void QLDataSourceFlatteningDictionary::setUpClass(Class& record)
{
    ql::registerMemberKeyChainLookup<QLDataSourceFlatteningDictionary>(record);
}

Ref<NSObject> QLDataSourceFlatteningDictionary::valueForKeyChain(const NSString& chain) const
{
    // An ancestor or the default object can lead the lookup back here, so nesting is counted, and
    // past the guard's limit the answer is nil.
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    std::u16string_view characters = chain.characters();
    std::size_t cut = characters.find_first_of(u".[");
    // A leading separator leaves no first key, so the whole chain is tried as one key.
    if (cut == 0)
        cut = std::u16string_view::npos;
    if (count()) {
        Ref<NSString> head = cut == std::u16string_view::npos ? Ref<NSString>(const_cast<NSString*>(&chain))
                                                              : NSString::stringWithCharacters(characters.substr(0, cut));
        if (Ref<NSObject> ancestor = objectForKey(head.get())) {
            if (cut == std::u16string_view::npos)
                return ancestor;
            // "Customer.name" cuts at 8 and passes on "name"; "Customer[0]" keeps its bracket and
            // passes on "[0]"; "Customer." has nothing left and gives the ancestor itself.
            std::size_t restStart = characters[cut] == u'.' ? cut + 1 : cut;
            if (restStart == characters.size())
                return ancestor;
            return ql::valueForKeyChain(*ancestor, *NSString::stringWithCharacters(characters.substr(restStart)));
        }
    }
    return _defaultObject ? ql::valueForKeyChain(*_defaultObject, chain) : nullptr;
}

Ref<NSString> QLDataSourceFlatteningDictionary::description() const
{
    return NSString::stringWithFormat("QLDataSourceFlatteningDictionary <0x%@> with keys: %@", ql::addressString(*this), allKeys());
}

Ref<NSObject> QLDataSourceFlatteningDictionary::copyWithZone() const
{
    return make<QLDataSourceFlatteningDictionary>(*this);
}

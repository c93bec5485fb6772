// NSCharacterSet(Quillora): the character sets key chains and substitution tags cut at.
#include "platform/foundation/NSCharacterSet.h"

namespace {

// Each set is made once and kept for the process.
Ref<NSCharacterSet> keptSet(std::u16string_view characters)
{
    return NSCharacterSet::characterSetWithCharactersInString(characters);
}

} // namespace

Ref<NSCharacterSet> NSCharacterSet::periodCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u".");
    return set;
}

Ref<NSCharacterSet> NSCharacterSet::periodAndOpenBracketCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u".[");
    return set;
}

Ref<NSCharacterSet> NSCharacterSet::closeBracketCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u"]");
    return set;
}

Ref<NSCharacterSet> NSCharacterSet::atSignCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u"@");
    return set;
}

Ref<NSCharacterSet> NSCharacterSet::forwardSlashCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u"/");
    return set;
}

// NSCharacterSet(Quillora): the character sets key chains and substitution tags cut at.
#include "engine/foundation/NSCharacterSet+Quillora.h"

namespace {

// Each set is made once and kept for the process.
Ref<NSCharacterSet> keptSet(std::u16string_view characters)
{
    return NSCharacterSet::characterSetWithCharactersInString(characters);
}

} // namespace

namespace ql {

Ref<NSCharacterSet> periodCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u".");
    return set;
}

Ref<NSCharacterSet> periodAndOpenBracketCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u".[");
    return set;
}

Ref<NSCharacterSet> closeBracketCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u"]");
    return set;
}

Ref<NSCharacterSet> atSignCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u"@");
    return set;
}

Ref<NSCharacterSet> forwardSlashCharacterSet()
{
    static const Ref<NSCharacterSet> set = keptSet(u"/");
    return set;
}

} // namespace ql

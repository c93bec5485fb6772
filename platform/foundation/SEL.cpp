#include "platform/foundation/SEL.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Selector names live for the whole process; single-threaded by design.
std::unordered_set<std::string>& selectorNames()
{
    static std::unordered_set<std::string> names;
    return names;
}

const std::string& emptyName()
{
    static const std::string empty;
    return empty;
}

} // namespace

SEL::SEL(std::string_view name)
    : _name(&*selectorNames().emplace(name).first)
{
}

const std::string& SEL::name() const
{
    return _name ? *_name : emptyName();
}

unsigned SEL::argumentCount() const
{
    return static_cast<unsigned>(std::count(name().begin(), name().end(), ':'));
}

#include "platform/foundation/SEL.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// Looked up by the view itself: most names are already there, and making a string to look
// one up cost an allocation per selector made.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// Selector names live for the whole process; single-threaded by design.
std::unordered_set<std::string, NameHash, std::equal_to<>>& selectorNames()
{
    static std::unordered_set<std::string, NameHash, std::equal_to<>> names;
    return names;
}

const std::string* internedName(std::string_view name)
{
    auto& names = selectorNames();
    auto found = names.find(name);
    if (found == names.end())
        found = names.emplace(name).first;
    return &*found;
}

const std::string& emptyName()
{
    static const std::string empty;
    return empty;
}

} // namespace

SEL::SEL(std::string_view name)
    : _name(internedName(name))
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

/*
 * An immutable value: two tabs are equal when type and location both match exactly, and the hash
 * mixes the same two fields, so equal tabs hash alike.
 */
#include "platform/kit/NSTextTab.h"

#include <functional>

NSTextTab::NSTextTab(NSTextTabType type, float location) : _tabStopType(type), _location(location)
{
}

NSTextTab::~NSTextTab() = default;

Ref<NSTextTab> NSTextTab::textTabWithTypeLocation(NSTextTabType type, float location)
{
    return make<NSTextTab>(type, location);
}

bool NSTextTab::isEqual(const NSObject* other) const
{
    const auto* tab = dynamic_cast<const NSTextTab*>(other);
    return tab && tab->_tabStopType == _tabStopType && tab->_location == _location;
}

std::size_t NSTextTab::hash() const
{
    return std::hash<float>()(_location) * 31 + _tabStopType;
}

Ref<NSObject> NSTextTab::copyWithZone() const
{
    // Nothing can change a tab once it is made, so sharing it serves as a copy.
    return Ref<NSObject>(const_cast<NSTextTab*>(this));
}

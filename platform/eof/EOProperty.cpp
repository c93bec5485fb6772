/*
 * Keeps a property's name and makes it reachable at run time as a method and a key.
 */
#include "platform/eof/EOProperty.h"

EOProperty::EOProperty(Ref<NSString> name)
    : _name(std::move(name))
{
}

EOProperty::~EOProperty() = default;

void EOProperty::setUpClass(Class& record)
{
    record.addMethod("name", &EOProperty::name);
    record.addProperty("name", &EOProperty::name);
}

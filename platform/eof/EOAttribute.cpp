#include "platform/eof/EOAttribute.h"

EOAttribute::EOAttribute(Ref<NSString> name, Ref<NSString> columnName, Ref<NSString> valueClassName,
                         Ref<NSString> externalType)
    : EOProperty(std::move(name))
    , _columnName(std::move(columnName))
    , _valueClassName(std::move(valueClassName))
    , _externalType(std::move(externalType))
{
}

EOAttribute::~EOAttribute() = default;

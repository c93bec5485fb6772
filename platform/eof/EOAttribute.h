// EOAttribute: one column of an entity's table: the key a record answers it under, the column,
// and the class its values take ("NSString", "NSNumber", "NSDate", "NSData"; nil takes the
// class the database stores).
#pragma once

#include "platform/eof/EOProperty.h"

class EOAttribute : public EOProperty {
    QL_OBJECT(EOAttribute, EOProperty)
public:
    ~EOAttribute() override;

    const Ref<NSString>& columnName() const { return _columnName; }
    const Ref<NSString>& valueClassName() const { return _valueClassName; }
    // The column's type in the database, for people reading the model.
    const Ref<NSString>& externalType() const { return _externalType; }

protected:
    EOAttribute(Ref<NSString> name, Ref<NSString> columnName, Ref<NSString> valueClassName, Ref<NSString> externalType);
    EOAttribute(const EOAttribute&) = default;

private:
    Ref<NSString> _columnName;
    Ref<NSString> _valueClassName;
    Ref<NSString> _externalType;
};

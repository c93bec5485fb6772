// EOAttribute: one column of an entity's table: the key a record answers it under, the column,
// and the class its values take ("NSString", "NSNumber", "NSDate", "NSData"; nil takes the
// class the database stores).
#pragma once

#include "platform/eof/EOProperty.h"
#include "platform/eof/SQLiteConnection.h"

// The class an attribute's values take; Stored keeps the class the database stores.
enum class EOValueClass { Stored, String, Number, Date, Data };

class EOAttribute : public EOProperty {
    QL_OBJECT(EOAttribute, EOProperty)
public:
    ~EOAttribute() override;

    const Ref<NSString>& columnName() const { return _columnName; }
    const Ref<NSString>& valueClassName() const { return _valueClassName; }
    // The column's type in the database, for people reading the model.
    const Ref<NSString>& externalType() const { return _externalType; }
    // valueClassName as one of the classes values take (an unknown name keeps the stored class).
    EOValueClass valueClass() const { return _valueClass; }

    // A stored value in the class given: nil for NULL and for text that does not read as that
    // class; dates from seconds since 1970 or from ISO 8601 text. Records and SQL comparisons both
    // see values through this.
    static Ref<NSObject> valueForStoredValue(const ql::SQLiteConnection::StoredValue& stored, EOValueClass valueClass);

protected:
    EOAttribute(Ref<NSString> name, Ref<NSString> columnName, Ref<NSString> valueClassName, Ref<NSString> externalType);
    EOAttribute(const EOAttribute&) = delete;

private:
    Ref<NSString> _columnName;
    Ref<NSString> _valueClassName;
    Ref<NSString> _externalType;
    EOValueClass _valueClass;
};

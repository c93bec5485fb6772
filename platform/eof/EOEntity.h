// EOEntity: one kind of record in a model: its table, its attributes and relationships, the
// attributes that identify a row, and the class properties that records answer by key.
#pragma once

#include "platform/eof/EOAttribute.h"
#include "platform/eof/EORelationship.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class EOModel;

class EOEntity : public NSObject {
    QL_OBJECT(EOEntity, NSObject)
public:
    struct Description {
        Ref<NSString> name;
        Ref<NSString> className;
        Ref<NSString> externalName;
        Ref<NSArray> attributes;           // EOAttribute
        Ref<NSArray> relationships;        // EORelationship
        Ref<NSArray> primaryKeyAttributes; // EOAttribute, each one of attributes
        Ref<NSArray> classProperties;      // EOAttribute and EORelationship of the two lists
    };

    ~EOEntity() override;
    // Registers "name" as a method and a key.
    static void setUpClass(Class& record);

    const Ref<NSString>& name() const { return _name; }
    // The class of its records' objects ("EOGenericRecord").
    const Ref<NSString>& className() const { return _className; }
    // The table.
    const Ref<NSString>& externalName() const { return _externalName; }
    const Ref<NSArray>& attributes() const { return _attributes; }
    Ref<EOAttribute> attributeNamed(const NSString& name) const;
    const Ref<NSArray>& relationships() const { return _relationships; }
    Ref<EORelationship> relationshipNamed(const NSString& name) const;
    const Ref<NSArray>& primaryKeyAttributes() const { return _primaryKeyAttributes; }
    // The attributes and relationships that records answer by key.
    const Ref<NSArray>& classProperties() const { return _classProperties; }
    Ref<NSArray> classPropertyNames() const;
    bool isClassPropertyNamed(const NSString& name) const;
    // nil once the model has gone.
    EOModel* model() const { return _model; }

    Ref<NSString> description() const override;

protected:
    explicit EOEntity(Description description);
    EOEntity(const EOEntity&) = delete;

private:
    friend class EOModel;
    void setModel(EOModel* model) { _model = model; }

    Ref<NSString> _name;
    Ref<NSString> _className;
    Ref<NSString> _externalName;
    Ref<NSArray> _attributes;
    Ref<NSArray> _relationships;
    Ref<NSArray> _primaryKeyAttributes;
    Ref<NSArray> _classProperties;
    EOModel* _model = nullptr; // not retained: the model owns its entities and clears this when it goes
};

// EOEntity: one kind of record in a model: its table, its attributes and relationships, the
// attributes that identify a row, and the class properties that records answer by key.
#pragma once

#include "platform/eof/EOAttribute.h"
#include "platform/eof/EORelationship.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // What a key names: an attribute (its index in attributes) or a relationship, and whether
    // records answer it.
    struct PropertyEntry {
        static constexpr std::size_t noAttribute = static_cast<std::size_t>(-1);
        std::size_t attributeIndex = noAttribute;
        EORelationship* relationship = nullptr;
        bool isClassProperty = false;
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
    // nil for a name that is no attribute or relationship.
    const PropertyEntry* propertyEntryNamed(const NSString& name) const;
    // The index in attributes of each primary-key attribute.
    const std::vector<std::size_t>& primaryKeyAttributeIndexes() const { return _primaryKeyAttributeIndexes; }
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
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
    };
    // Keys are looked up for every value a record gives: by hash, not by walking the lists.
    std::unordered_map<std::u16string, PropertyEntry, NameHash, std::equal_to<>> _properties;
    std::vector<std::size_t> _primaryKeyAttributeIndexes;
    EOModel* _model = nullptr; // not retained: the model owns its entities and clears this when it goes
};

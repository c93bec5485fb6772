// EOProperty: what attributes and relationships share: a name and the entity that owns them.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class EOEntity;

class EOProperty : public NSObject {
    QL_OBJECT(EOProperty, NSObject)
public:
    ~EOProperty() override;
    // Registers "name" as a method and a key.
    static void setUpClass(Class& record);

    const Ref<NSString>& name() const { return _name; }
    // nil once the entity has gone.
    EOEntity* entity() const { return _entity; }

protected:
    explicit EOProperty(Ref<NSString> name);
    EOProperty(const EOProperty&) = delete;

private:
    friend class EOEntity;
    void setEntity(EOEntity* entity) { _entity = entity; }

    Ref<NSString> _name;
    EOEntity* _entity = nullptr; // not retained: the entity owns its properties and clears this when it goes
};

// EODatabaseDataSource: the records of one entity as an editing context fetches them from the
// database.
#pragma once

#include "platform/eof/EODatabaseContext.h"
#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOEntity.h"

class EODatabaseDataSource : public NSObject {
    QL_OBJECT(EODatabaseDataSource, NSObject)
public:
    ~EODatabaseDataSource() override;
    // Registers, for callers by name, the class method "dataSourceWithEditingContext:entityName:"
    // (alloc and initWithEditingContext:entityName:), "editingContext" and "databaseContext".
    static void setUpClass(Class& record);

    const Ref<EOEditingContext>& editingContext() const { return _editingContext; }
    const Ref<EOEntity>& entity() const { return _entity; }
    // The context that reads the entity's model's database, from the editing context's
    // coordinator.
    Ref<EODatabaseContext> databaseContext() const;

protected:
    // initWithEditingContext:entityName: an entity that no model of the default group has, or an
    // editing context without a coordinator at its root, raises NSInvalidArgumentException.
    EODatabaseDataSource(Ref<EOEditingContext> editingContext, const NSString& entityName);
    EODatabaseDataSource(const EODatabaseDataSource&) = default;

private:
    Ref<EOEditingContext> _editingContext;
    Ref<EOEntity> _entity;
};

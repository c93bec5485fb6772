/*
 * Hands the classes of this library to the class registry, one call each, and then adds the array
 * extras. Both functions do the same work, the second by calling the first. A new class needs its
 * include above and its own line in the list.
 */
#include "platform/eof/EOFClasses.h"

#include "platform/eof/EOAndQualifier.h"
#include "platform/eof/EOAttribute.h"
#include "platform/eof/EODatabaseContext.h"
#include "platform/eof/EODatabaseDataSource.h"
#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOEntity.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOGenericRecord.h"
#include "platform/eof/EOJoin.h"
#include "platform/eof/EOKeyComparisonQualifier.h"
#include "platform/eof/EOKeyValueQualifier.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/eof/EONotQualifier.h"
#include "platform/eof/EOObjectStore.h"
#include "platform/eof/EOObjectStoreCoordinator.h"
#include "platform/eof/EOOrQualifier.h"
#include "platform/eof/EOProperty.h"
#include "platform/eof/EOQualifier.h"
#include "platform/eof/EORelationship.h"
#include "platform/eof/EOSQLExpression.h"
#include "platform/eof/NSArray+EOQualifierExtras.h"

// One line per class, sorted by name.
void registerEOFClasses()
{
    // The order follows names and not inheritance: EODatabaseContext and EOEditingContext come
    // before EOObjectStore, from which both derive. Registration therefore cannot be read as
    // superclass first.
    Class::registerClass(EOAndQualifier::staticClass());
    Class::registerClass(EOAttribute::staticClass());
    Class::registerClass(EODatabaseContext::staticClass());
    Class::registerClass(EODatabaseDataSource::staticClass());
    Class::registerClass(EOEditingContext::staticClass());
    Class::registerClass(EOEntity::staticClass());
    Class::registerClass(EOFetchSpecification::staticClass());
    Class::registerClass(EOGenericRecord::staticClass());
    Class::registerClass(EOJoin::staticClass());
    Class::registerClass(EOKeyComparisonQualifier::staticClass());
    Class::registerClass(EOKeyValueQualifier::staticClass());
    Class::registerClass(EOModel::staticClass());
    Class::registerClass(EOModelGroup::staticClass());
    Class::registerClass(EONotQualifier::staticClass());
    Class::registerClass(EOObjectStore::staticClass());
    Class::registerClass(EOObjectStoreCoordinator::staticClass());
    Class::registerClass(EOOrQualifier::staticClass());
    Class::registerClass(EOProperty::staticClass());
    Class::registerClass(EOQualifier::staticClass());
    Class::registerClass(EORelationship::staticClass());
    Class::registerClass(EOSQLExpression::staticClass());
    // The extras come through a function of their own instead of a staticClass() call, so they
    // stand apart from the sorted list.
    ql::registerArrayQualifierExtras();
}

void EOFRegisterClasses()
{
    // No state is kept here about earlier calls, so calling either function again passes the whole
    // list to the registry again.
    registerEOFClasses();
}

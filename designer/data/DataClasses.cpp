/*
 * Makes the data panels available at run time by registering their classes, then the functions
 * that build their interfaces, then the methods added to existing classes.
 */
#include "designer/data/DataClasses.h"

#include "designer/data/AddAttributeOrRelationshipPanel.h"
#include "designer/data/DetailDataSourcePanel.h"
#include "designer/data/EntityFromModelPanel.h"
#include "designer/data/QLDataSourcePanel.h"
#include "designer/data/QLEOFDataSource+Quillora.h"
#include "designer/data/QLModelGroup+Quillora.h"

#include "platform/eof/EOFClasses.h"
#include "platform/kit/NSInterfaceFile.h"

// One line per class, sorted by name; then the interface files and the methods added to other
// classes.
void registerDataClasses()
{
    registerEOFClasses();
    Class::registerClass(AddAttributeOrRelationshipPanel::staticClass());
    Class::registerClass(DetailDataSourcePanel::staticClass());
    Class::registerClass(EntityFromModelPanel::staticClass());
    Class::registerClass(QLDataSourcePanel::staticClass());
    // Each string must equal the name its panel passes to NSLoadInterfaceFile, which is how the
    // panel's outlets get filled. A new panel needs both a class line above and an interface line
    // here.
    NSRegisterInterfaceFile("AddAttributeOrRelationshipPanel", AddAttributeOrRelationshipPanel::buildInterface);
    NSRegisterInterfaceFile("DetailDataSourcePanel", DetailDataSourcePanel::buildInterface);
    NSRegisterInterfaceFile("EntityFromModelPanel", EntityFromModelPanel::buildInterface);
    NSRegisterInterfaceFile("QLDataSourcePanel", QLDataSourcePanel::buildInterface);
    ql::registerEOFDataSourceMethods();
    ql::registerModelGroupMethods();
}

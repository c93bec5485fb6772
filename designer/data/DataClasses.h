// Registers model access and the data-source panels: the panels' classes and interface files
// ("AddAttributeOrRelationshipPanel", "DetailDataSourcePanel", "EntityFromModelPanel",
// "QLDataSourcePanel"), the Enterprise-Objects classes the designer links, and the methods
// added to QLEOFDataSource and QLModelGroup.
#pragma once

void registerDataClasses();

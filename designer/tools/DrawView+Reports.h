// DrawView(Reports): tables bound to data, made from a model file dropped on the view or chosen
// from the menu (an entity picked in the entity panel), from a model property dragged from the
// model editor, or from an entity name typed in; registered into DrawView's method table.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

class DrawView;
class NSObject;
class QLDataSource;
class QLTable;

namespace ql {

// "acceptEomodeldFile:fromDraggingInfo:", "acceptEOModelPropertyData:fromDraggingInfo:",
// "addTable:" and "addTableFromModel:".
void registerDrawViewReportMethods();

// A 200 by 100 table centred on the view point, named after the data source's entity key path,
// grouped on that key path with one details row; added as "Add Table", selected.
Ref<QLTable> addTableAtPointWithDataSource(DrawView& view, NSPoint point, QLDataSource& dataSource, bool structured);
// The entity panel over the model ("index.eomodeld" standing for its folder); OK adds the chosen
// table at the view point. NO when nothing was added.
bool addTableFromModelAtPath(DrawView& view, const NSString& modelPath, NSPoint point);
// The input panel "Add Table" asks for a root entity; its table goes to the middle of the view.
void addTable(DrawView& view, NSObject* sender);
// An open panel for a model file, then the entity panel; the table goes to the middle of the view.
void addTableFromModel(DrawView& view, NSObject* sender);

} // namespace ql

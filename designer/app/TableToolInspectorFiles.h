// The table tool's interface files, rebuilt in code: "MasterInspector" (the attributes browser
// with its caption and add button, over the accessory inspector view that the tool showing the
// master fills) and "QLTable" (the table inspector shown in that accessory view: name,
// qualifier, switches, the button that puts the table into a table group, and the grouping and
// sorting inspectors behind a row of tabs), and "QLTableRow" (the row inspector shown there for
// a table row: keep-with count, reprinting, version key, columns).
#pragma once

void registerTableToolInspectorFiles();

// Helpers of the model-access tests: model folders with databases built from SQL text, and work
// done inside a panel's modal loop, as the user would while it runs.
#pragma once

#include "platform/foundation/NSString.h"

#include <functional>
#include <string>

// Runs SQL text on a database file, creating it when needed; fails the test on an error.
void executeSQL(const std::string& databasePath, const std::string& sql);
// A copy of the example model examples/Sales.eomodeld in the folder, with Sales.sqlite built
// from examples/Sales.sql; its path.
std::string copySalesModel(const std::string& folder);
// A model "Ledger" in the folder: one entity Entry (entryID, amount) over the table ENTRY, which
// holds the rows 1 to count with amount = 10 * row; its path.
std::string writeLedgerModel(const std::string& folder, int count);
// The work runs once the next modal loop has started (the panel is up).
void whenModalLoopRuns(std::function<void()> work);
Ref<NSString> text(const std::string& utf8);

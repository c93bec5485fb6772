// Helpers of the Enterprise-Objects tests: copies of the fixture models with databases built from
// their SQL, a guard for the default model group, and a message handler that answers fetches.
#pragma once

#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/eof/EOObjectStoreCoordinator.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

// tests/fixtures/eof/NAME.eomodeld copied into a temporary folder, each with NAME.sqlite built
// from NAME.sql; the folder goes with the fixture.
class ModelFixture {
public:
    ModelFixture();

    const std::string& folder() const { return _directory.path(); }
    std::string modelPath(const std::string& name) const;
    std::string databasePath(const std::string& name) const;
    // Runs SQL on a model's database (more rows, locks).
    void execute(const std::string& name, const std::string& sql) const;
    Ref<EOModel> model(const std::string& name) const;

private:
    TemporaryDirectory _directory;
};

// Runs SQL text on a database file, creating it when needed; raises on failure.
void executeSQL(const std::string& databasePath, const std::string& sql);
// The whole text of a file.
std::string fileContents(const std::string& path);

// Makes a group of the named models the default group, with a coordinator and an editing
// context of their own; restores the previous default group when it goes.
class FetchEnvironment {
public:
    FetchEnvironment(const ModelFixture& fixture, const std::vector<std::string>& modelNames);
    ~FetchEnvironment();
    FetchEnvironment(const FetchEnvironment&) = delete;
    FetchEnvironment& operator=(const FetchEnvironment&) = delete;

    EOModelGroup& group() const { return *_group; }
    EOObjectStoreCoordinator& coordinator() const { return *_coordinator; }
    EOEditingContext& editingContext() const { return *_editingContext; }
    // Every record of the entity that satisfies the format (empty: all).
    Ref<NSArray> fetch(const std::string& entityName, const std::string& format = "") const;

private:
    Ref<EOModelGroup> _previousDefaultGroup;
    Ref<EOModelGroup> _group;
    Ref<EOObjectStoreCoordinator> _coordinator;
    Ref<EOEditingContext> _editingContext;
};

// The strings of an array joined by ", ".
std::string joined(const NSArray& strings);
// The values of a key of every object, joined by ", " ("nil" for nil), for one-line checks.
std::string valuesForKey(const NSArray& objects, const char* key);

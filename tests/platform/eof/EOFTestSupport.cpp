/*
 * Builds the surroundings the Enterprise-Objects tests run in. A model fixture copies the model
 * folders and fills a SQLite file inside each; a fetch environment then loads chosen models from
 * that fixture into a group, makes it the default and fetches through an editing context of its
 * own. The fixture has to outlive the fetches, since the databases lie in its temporary folder.
 */
#include "tests/platform/eof/EOFTestSupport.h"

#include "platform/eof/EOFClasses.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOQualifier.h"
#include "platform/foundation/NSArray.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The classes by name, as the quillora command registers them at start-up.
class EOFEnvironment : public ::testing::Environment {
public:
    void SetUp() override { registerEOFClasses(); }
};

// Initialising this constant is what hooks the environment in; SetUp then runs ahead of the first
// test. GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new EOFEnvironment);

const char* const fixtureModels[] = {"Movies", "People", "Distribution", "Awkward"};

} // namespace

void executeSQL(const std::string& databasePath, const std::string& sql)
{
    sqlite3* database = nullptr;
    if (sqlite3_open(databasePath.c_str(), &database) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle still has to
        // be closed; closing a null one does nothing.
        sqlite3_close(database);
        throw std::runtime_error("cannot open " + databasePath);
    }
    char* message = nullptr;
    // Test databases need no protection against power loss; syncing each one is slow.
    int code = sqlite3_exec(database, ("PRAGMA synchronous = OFF; " + sql).c_str(), nullptr, nullptr, &message);
    // Copied before sqlite3_free releases the text; the pointer stays null when the statements
    // succeed.
    std::string problem = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(database);
    if (code != SQLITE_OK)
        throw std::runtime_error(databasePath + ": " + problem);
}

std::string fileContents(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

ModelFixture::ModelFixture()
{
    for (const char* name : fixtureModels) {
        // The folder has to be copied first, because the database goes inside it: Movies ends up
        // with Movies.eomodeld/Movies.sqlite.
        fs::copy(fixturePath(std::string("eof/") + name + ".eomodeld"), modelPath(name), fs::copy_options::recursive);
        executeSQL(databasePath(name), fileContents(fixturePath(std::string("eof/") + name + ".sql")));
    }
}

std::string ModelFixture::modelPath(const std::string& name) const
{
    return _directory.file(name + ".eomodeld");
}

std::string ModelFixture::databasePath(const std::string& name) const
{
    return modelPath(name) + "/" + name + ".sqlite";
}

void ModelFixture::execute(const std::string& name, const std::string& sql) const
{
    executeSQL(databasePath(name), sql);
}

Ref<EOModel> ModelFixture::model(const std::string& name) const
{
    return EOModel::modelWithContentsOfFile(*NSString::stringWithUTF8String(modelPath(name)));
}

FetchEnvironment::FetchEnvironment(const ModelFixture& fixture, const std::vector<std::string>& modelNames)
    : _previousDefaultGroup(EOModelGroup::defaultGroup())
    , _group(make<EOModelGroup>())
    , _coordinator(make<EOObjectStoreCoordinator>())
    , _editingContext(make<EOEditingContext>(_coordinator))
{
    for (const std::string& name : modelNames)
        _group->addModel(fixture.model(name));
    // Comes after the models are added: should adding one raise, the destructor would not run, but
    // the default group has not been touched yet.
    EOModelGroup::setDefaultGroup(_group);
}

FetchEnvironment::~FetchEnvironment()
{
    // Environments that overlap must go in the reverse order of their making, or the wrong group
    // is left as the default.
    EOModelGroup::setDefaultGroup(_previousDefaultGroup);
}

Ref<NSArray> FetchEnvironment::fetch(const std::string& entityName, const std::string& format) const
{
    Ref<EOQualifier> qualifier =
        format.empty() ? nullptr : EOQualifier::qualifierWithQualifierFormat(*NSString::stringWithUTF8String(format));
    auto fetchSpecification =
        make<EOFetchSpecification>(NSString::stringWithUTF8String(entityName), qualifier, nullptr, false, true, nullptr);
    return _editingContext->objectsWithFetchSpecification(*fetchSpecification);
}

std::string joined(const NSArray& strings)
{
    return strings.componentsJoinedByString(*", "_ns)->UTF8String();
}

std::string valuesForKey(const NSArray& objects, const char* key)
{
    std::string text;
    for (const Ref<NSObject>& object : objects) {
        if (!text.empty())
            text += ", ";
        Ref<NSObject> value = object->valueForKey(key);
        text += value ? value->description()->UTF8String() : "nil";
    }
    return text;
}

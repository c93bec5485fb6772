// EOModel: the entities of one ".eomodeld" model folder and the connection to the database that
// holds their rows. The folder's format is described in EOModelReader.h.
#pragma once

#include "platform/eof/EOEntity.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class EOModelGroup;

// The connection dictionary's key for the SQLite file.
inline constexpr const char* EODatabaseFileKey = "databaseFile";

class EOModel : public NSObject {
    QL_OBJECT(EOModel, NSObject)
public:
    // initWithContentsOfFile: the model of a ".eomodeld" folder (or of the "index.eomodeld" in
    // it), or nil; why it could not be read is logged, naming the file and the key.
    static Ref<EOModel> modelWithContentsOfFile(const NSString& path);
    ~EOModel() override;
    // Registers the keys "name" and "entityNames", and for callers by name the class method
    // "modelWithContentsOfFile:" and "entityNamed:".
    static void setUpClass(Class& record);

    const Ref<NSString>& name() const { return _name; }
    // The model folder.
    const Ref<NSString>& path() const { return _path; }
    const Ref<NSArray>& entities() const { return _entities; }
    // In the order of the model's index.
    Ref<NSArray> entityNames() const;
    Ref<EOEntity> entityNamed(const NSString& name) const;

    const Ref<NSDictionary>& connectionDictionary() const { return _connectionDictionary; }
    // For the program (not the model file): its "databaseFile" may be any path.
    void setConnectionDictionary(Ref<NSDictionary> connectionDictionary);
    // The SQLite file: the connection dictionary's "databaseFile", inside the model folder unless
    // it is absolute; nil when there is none.
    Ref<NSString> databasePath() const;

    // nil unless a group holds the model.
    EOModelGroup* modelGroup() const { return _modelGroup; }

    Ref<NSString> description() const override;

protected:
    EOModel(Ref<NSString> name, Ref<NSString> path, Ref<NSArray> entities, Ref<NSDictionary> connectionDictionary);
    EOModel(const EOModel&) = delete;

private:
    friend class EOModelGroup;
    void setModelGroup(EOModelGroup* group) { _modelGroup = group; }

    Ref<NSString> _name;
    Ref<NSString> _path;
    Ref<NSArray> _entities;
    Ref<NSDictionary> _connectionDictionary;
    EOModelGroup* _modelGroup = nullptr; // not retained: the group owns its models and clears this when it goes
};

// QLEOFDataSource: a data source bound to an Enterprise Objects model file. The engine keeps the
// model's path and group and fetches rows from the model's database; the designer answers the
// schema from the loaded model.
//
// Fetching from the database. A report run given no objects at all (the designer's reports and
// previews, the quillora command without --objects), and a fetch outside any run, get a model-
// bound shape's rows from the SQLite database its model's connection names:
//
//   Ref<NSArray> rows = dataSource->fetchObjectsForObjectWithObject(&table, nullptr);  // nil: none
//
// The key path's root entity is fetched, filtered by the shape's qualifier (parsed, its values
// bound into the SQL; text that does not parse is logged as "Illegal Qualifier Format" and
// ignored), then flattened along the key path. The rows come fetchLimit() at a time: each time
// that many are in and a row is left, the data source, as the editing context's message handler,
// asks whether to go on: yes when the fetch-all flag is set, else the fetch prompt's answer;
// without a prompt every row is fetched. The designer sets the limit (its "DefaultFetchLimit")
// and a prompt showing its alert:
//
//   QLEOFDataSource::setFetchLimit(limit);
//   QLEOFDataSource::setFetchPrompt([](unsigned rows, unsigned limit) { ... return QLFetchPromptAnswer::FetchAll; });
//
// The model is loaded through QLModelGroup::modelAtPath, which the designer's loading (with its
// questions about moved files) can share, so that a model it loaded is the one fetched from. A
// model that cannot be read, an entity the model lacks or a database that cannot be read raises
// NSGenericException naming the template, the table and the model.
#pragma once

#include "engine/report/QLDataSource.h"
#include "engine/report/QLModelGroup.h"

#include <functional>

// What the fetch prompt answers: stop with the rows fetched so far, fetch the next limit's worth,
// or fetch every row left without asking again.
enum class QLFetchPromptAnswer { Stop, Continue, FetchAll };
// Asked with the rows fetched so far (a multiple of the limit) and the limit.
using QLFetchPrompt = std::function<QLFetchPromptAnswer(unsigned rowsFetched, unsigned limit)>;

// Posted by the designer with a model group as object: userInfo "OldPath" and "NewPath" when a
// model file has moved, "OldModelGroup" and "NewModelGroup" when two groups turned out to be one.
inline constexpr const char* ModelPathChangedNotification = "ModelPathChangedNotification";
inline constexpr const char* DuplicateQLModelGroupFoundNotification = "DuplicateQLModelGroupFoundNotification";

class NSNotification;
class QLEOFDataSource;

// The designer answers the schema of a data source bound to a model from the model it loads,
// merged with the names added by hand, and installs one of these. Null in the engine: the data
// source answers the names it holds.
class QLModelSchema {
public:
    virtual Ref<NSArray> entityNames(const QLEOFDataSource& dataSource) = 0;
    virtual Ref<NSArray> attributeNamesForEntityNamed(const QLEOFDataSource& dataSource, const NSString& entityName) = 0;
    virtual Ref<NSArray> relationshipsForEntityNamed(const QLEOFDataSource& dataSource, const NSString& entityName) = 0;
    virtual bool hasAttributeNameOrRelationshipForEntityNamed(const QLEOFDataSource& dataSource, const NSObject& object,
                                                              const NSString& entityName) = 0;

protected:
    ~QLModelSchema() = default;
};

namespace ql {
// Process-wide, single-threaded by design; not owned.
extern QL_EXPORT QLModelSchema* modelSchema;
} // namespace ql

class QL_EXPORT QLEOFDataSource : public QLDataSource {
    QL_OBJECT(QLEOFDataSource, QLDataSource)
public:
    ~QLEOFDataSource() override;
    static void setUpClass(Class& record);

    const Ref<NSString>& modelPath() const { return _modelPath; }
    void setModelPath(Ref<NSString> modelPath);
    // Without a group, one is looked up (or made) for a non-empty model path first.
    Ref<QLModelGroup> modelGroup();
    // Stops observing the old group and observes the new one's notifications.
    void setModelGroup(Ref<QLModelGroup> modelGroup);
    // Adopts "NewPath" when "OldPath" is the current path.
    void modelPathChanged(NSNotification& notification);
    // Switches to "NewModelGroup" when the current group is "OldModelGroup".
    void modelGroupChanged(NSNotification& notification);

    // Through ql::modelSchema when installed; otherwise the names the data source holds.
    Ref<NSArray> entityNames() const override;
    Ref<NSArray> attributeNamesForEntityNamed(const NSString& entityName) const override;
    Ref<NSArray> relationshipsForEntityNamed(const NSString& entityName) const override;
    bool hasAttributeNameOrRelationshipForEntityNamed(const NSObject& object, const NSString& entityName) const override;

    Ref<NSObject> copyWithZone() const override;

    // The run's objects as for any data source; bound to a model, a table the program gave no
    // rows for raises, naming the template, the table and the model, rather than print empty.
    // Outside a run, or in a run given no objects, the rows of the model's database (see above).
    Ref<NSArray> _fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const override;
    bool fetchesRunObjectsForShape(const QLShape& shape) const override;

    // Database fetching: engine/report/QLEOFDataSource+DatabaseFetching.cpp
    // Rows fetched before the prompt is asked; process-wide. 0 or below means 100.
    static void setFetchLimit(NSInteger limit);
    static unsigned fetchLimit();
    // nil: every row is fetched. Process-wide, single-threaded by design.
    static void setFetchPrompt(QLFetchPrompt prompt);
    // Set by a FetchAll answer; cleared before every fetch.
    static bool fetchAll();
    static void setFetchAll(bool flag);
    // The model path; a relative one is taken from the folder of the template being run.
    Ref<NSString> resolvedModelPath() const;
    // An EODatabaseDataSource for the key path's root entity, on a new editing context of a new
    // object-store coordinator, the group's loaded models made the default model group; nil when
    // the model has no entity named entityName. A model that cannot be read raises.
    Ref<NSObject> databaseDataSource() const;
    // The qualifier parsed from the text (an EOQualifier); nil for nil, and for text that does not
    // parse, which is logged as "Illegal Qualifier Format".
    static Ref<NSObject> eoQualifierForQualifierString(const NSString* string);
    // The message handler's answer, asked by the fetch with the rows so far and the limit.
    bool editingContextShouldContinueFetchingWithCurrentObjectCountOriginalLimitObjectStore(NSObject* editingContext,
                                                                                             unsigned count, unsigned limit,
                                                                                             NSObject* objectStore) const;

    // The data-source keys plus "ModelPath" and "ModelGroup". Both are read back too: the one
    // engine serves the designer as well, and a template saved again must keep its model.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    QLEOFDataSource();
    QLEOFDataSource(const QLEOFDataSource& other);

private:
    // The database's rows for the shape, unflattened; nil when there are none.
    Ref<NSArray> databaseObjectsForShape(const QLShape& shape) const;

    Ref<NSString> _modelPath;
    // The editing context of the last database fetch: its records reach their relationships
    // through it, so it lives until the next fetch.
    mutable Ref<NSObject> _fetchEditingContext;
    Ref<QLModelGroup> _modelGroup;
};

// QLEOFDataSource: fetching a shape's rows from its model's database. The Enterprise-Objects
// classes are reached by name only: the engine does not link that layer.
#include "engine/report/QLEOFDataSource.h"

#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLShape.h"
#include "engine/report/QLReportPrivate.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Process-wide fetch settings, single-threaded by design.
constexpr unsigned defaultFetchLimit = 100;
NSInteger g_fetchLimit = 0;
bool g_fetchAll = false;

// Built at first use and returned by reference, so the setter replaces the same object the fetch
// callback reads. It starts as an empty function, which stands for having no prompt.
QLFetchPrompt& currentFetchPrompt()
{
    static QLFetchPrompt prompt;
    return prompt;
}

// Turns a missing class into an exception, so callers can use the reference without a test. During
// a fetch, databaseObjectsForShape catches it and adds the shape, entity and model to the message.
Class& enterpriseObjectsClass(const char* name)
{
    Class* found = ql::enterpriseObjectsClassNamed(name, "fetch rows from a database");
    if (!found)
        NSException::raiseFormat(NSGenericException, "Rows cannot be fetched from a database: the class %s is missing", name);
    return *found;
}

Ref<NSObject> sendToClass(const char* className, const char* selector, std::vector<Value> arguments = {})
{
    return enterpriseObjectsClass(className).performClassSelector(SEL(selector), arguments).objectValue();
}

// The data source answers the editing context's fetch questions while it fetches; the context
// does not own its handler, so it is cleared however the fetch ends.
class MessageHandlerScope {
public:
    // Keeps its own reference to the context, so the destructor can still reach it. The const_cast
    // is needed because the fetch runs in a const method while the message takes a plain object.
    MessageHandlerScope(Ref<NSObject> editingContext, const QLEOFDataSource& handler)
        : _editingContext(std::move(editingContext))
    {
        _editingContext->performSelector(SEL("setMessageHandler:"), Ref<NSObject>(const_cast<QLEOFDataSource*>(&handler)));
    }
    ~MessageHandlerScope() { _editingContext->performSelector(SEL("setMessageHandler:"), Ref<NSObject>()); }
    // A copy would clear the handler when it went away, while the fetch might still need it.
    MessageHandlerScope(const MessageHandlerScope&) = delete;
    MessageHandlerScope& operator=(const MessageHandlerScope&) = delete;

private:
    Ref<NSObject> _editingContext;
};

// Within a run the same text is logged once, however often the qualifier is parsed; outside a run
// each call logs.
void logQualifierProblem(const std::string& message)
{
    Ref<NSString> text = NSString::stringWithUTF8String(message);
    if (QuilloraRun* run = QuilloraRun::currentRun())
        run->logOncePerRun(*text);
    else
        NSLog("%@", text);
}

} // namespace

void QLEOFDataSource::setFetchLimit(NSInteger limit)
{
    g_fetchLimit = limit;
}

// Brings the stored number into the range of unsigned: 0 or -5 gives 100, 250 stays 250, and a
// number above the largest unsigned value is cut to that value instead of wrapping round.
unsigned QLEOFDataSource::fetchLimit()
{
    if (g_fetchLimit <= 0)
        return defaultFetchLimit;
    return static_cast<unsigned>(std::min<NSInteger>(g_fetchLimit, std::numeric_limits<unsigned>::max()));
}

void QLEOFDataSource::setFetchPrompt(QLFetchPrompt prompt)
{
    currentFetchPrompt() = std::move(prompt);
}

bool QLEOFDataSource::fetchAll()
{
    return g_fetchAll;
}

void QLEOFDataSource::setFetchAll(bool flag)
{
    g_fetchAll = flag;
}

// With the template /reports/a and the model path m, the result is /reports/m. Absolute, empty and
// null paths come back unchanged, and so does a relative one when there is no run or its document
// has no file name.
Ref<NSString> QLEOFDataSource::resolvedModelPath() const
{
    if (!_modelPath || _modelPath->length() == 0 || _modelPath->isAbsolutePath())
        return _modelPath;
    QuilloraRun* run = QuilloraRun::currentRun();
    Ref<NSString> templatePath = run && run->currentDocumentInfo() ? run->currentDocumentInfo()->filename() : nullptr;
    if (!templatePath)
        return _modelPath;
    return templatePath->stringByDeletingLastPathComponent()->stringByAppendingPathComponent(*_modelPath);
}

Ref<NSObject> QLEOFDataSource::databaseDataSource() const
{
    Ref<NSString> path = resolvedModelPath();
    // The const_cast is needed because modelGroup() may look a group up and store it on first use.
    Ref<QLModelGroup> group = const_cast<QLEOFDataSource*>(this)->modelGroup();
    Ref<NSString> entity = entityName();
    // Null, here and for an unknown entity below, is not an error yet: databaseObjectsForShape
    // turns it into its message about a missing entity.
    if (!path || !group || !entity)
        return nullptr;
    Ref<NSObject> model = group->modelAtPath(*path);
    if (!model)
        NSException::raise(NSGenericException, "the model cannot be read");
    if (!model->performSelector(SEL("entityNamed:"), entity).objectValue())
        return nullptr;
    // The data source built below is given only an entity name, not a model, so this group has to
    // be the default one before that.
    sendToClass("EOModelGroup", "setDefaultGroup:", {Value::ofObject(group->eomodelGroup())});
    // A coordinator of its own, not the process's default one: that one would keep a database
    // context, with its open database, for every model ever loaded, and each load of a template
    // loads its models anew. This one goes with the editing context.
    Ref<NSObject> coordinator = enterpriseObjectsClass("EOObjectStoreCoordinator").createInstance();
    if (!coordinator)
        NSException::raise(NSGenericException, "Rows cannot be fetched from a database: no object-store coordinator can be made");
    Ref<NSObject> editingContext = sendToClass("EOEditingContext", "editingContextWithParentObjectStore:",
                                               {Value::ofObject(coordinator)});
    return sendToClass("EODatabaseDataSource", "dataSourceWithEditingContext:entityName:",
                       {Value::ofObject(editingContext), Value::ofObject(entityKeyPathRootEntityName())});
}

// Parses the text into a qualifier object. The class is looked up outside the try block, so a
// missing class raises to the caller and is not logged as a badly formed qualifier.
Ref<NSObject> QLEOFDataSource::eoQualifierForQualifierString(const NSString* string)
{
    if (!string)
        return nullptr;
    Class& qualifierClass = enterpriseObjectsClass("EOQualifier");
    try {
        return qualifierClass
            .performClassSelector(SEL("qualifierWithQualifierFormat:"),
                                  std::vector<Value> {Value::ofObject(NSString::stringWithString(*string))})
            .objectValue();
    } catch (const NSException& exception) {
        logQualifierProblem("Illegal Qualifier Format: " + exception.reason());
        // Null means no filter, so after a parse failure the fetch goes on and returns the
        // entity's rows unfiltered.
        return nullptr;
    }
}

// Called back during the fetch, through the selector registered in setUpClass. The flag is tested
// before the prompt, so one FetchAll answer silences the later questions of the same fetch. With a
// limit of 100, Continue at 100 rows leads to the next question at 200, while Stop ends the fetch
// with the rows already in.
bool QLEOFDataSource::editingContextShouldContinueFetchingWithCurrentObjectCountOriginalLimitObjectStore(NSObject*, unsigned count,
                                                                                                         unsigned limit,
                                                                                                         NSObject*) const
{
    if (g_fetchAll)
        return true;
    // Copied: the prompt may set another while it runs.
    QLFetchPrompt prompt = currentFetchPrompt();
    if (!prompt)
        return true;
    QLFetchPromptAnswer answer = prompt(count, limit);
    if (answer == QLFetchPromptAnswer::FetchAll)
        g_fetchAll = true;
    return answer != QLFetchPromptAnswer::Stop;
}

// Builds a data source, fetches through its database context and returns the rows, or null when
// there are none. Failures leave as one exception that names the shape, the entity and the model.
Ref<NSArray> QLEOFDataSource::databaseObjectsForShape(const QLShape& shape) const
{
    // Declared outside the try block because the test after it must tell a missing entity, where
    // this stays null, from a fetch that found no rows.
    Ref<NSObject> dataSource;
    Ref<NSArray> objects;
    try {
        dataSource = databaseDataSource();
        if (dataSource) {
            Ref<NSObject> editingContext = dataSource->performSelector(SEL("editingContext")).objectValue();
            Ref<NSObject> databaseContext = dataSource->performSelector(SEL("databaseContext")).objectValue();
            auto hints = NSMutableDictionary::dictionary();
            // The two hints work together: the first sets how many rows make a batch, the second
            // has the context ask its message handler at that point instead of simply stopping.
            hints->setObjectForKey(NSNumber::numberWithUnsignedInt(fetchLimit()), "EOFetchLimitHintKey");
            hints->setObjectForKey(NSNumber::numberWithBool(true), "EOPromptAfterFetchLimitHintKey");
            Ref<NSObject> fetchSpecification = sendToClass(
                "EOFetchSpecification", "fetchSpecificationWithEntityName:qualifier:sortOrderings:usesDistinct:isDeep:hints:",
                {Value::ofObject(entityKeyPathRootEntityName()), Value::ofObject(eoQualifierForQualifierString(shape.qualifier().get())),
                 Value::ofObject(Ref<NSObject>()), Value::ofBool(false), Value::ofBool(true), Value::ofObject(hints)});
            // Stored before the fetch starts, so the previous fetch's context is given up even if
            // this fetch raises.
            _fetchEditingContext = editingContext;
            // Lives to the end of this block, so the handler is cleared before the catch clause
            // below runs.
            MessageHandlerScope handler(editingContext, *this);
            // Cleared for each fetch, so a FetchAll answer given for one table does not carry over
            // to the next.
            g_fetchAll = false;
            objects = ref_cast<NSArray>(databaseContext
                                            ->performSelector(SEL("objectsWithFetchSpecification:editingContext:"),
                                                              fetchSpecification, editingContext)
                                            .objectValue());
        }
    } catch (const NSException& exception) {
        raiseCannotGetRows(shape, formatText("it reads the entity %@ of the database model %@: %s", entityName(),
                                             resolvedModelPath(), exception.reason()));
    }
    // Raised outside the try block; inside, the catch clause would wrap this message in a second
    // one.
    if (!dataSource)
        raiseCannotGetRows(shape, formatText("the database model %@ has no entity %@", resolvedModelPath(), entityName()));
    return objects && objects->count() > 0 ? objects : nullptr;
}

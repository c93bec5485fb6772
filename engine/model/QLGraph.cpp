/*
 * Holds what a bar graph is bound to: two key chains of its own, and a QLDataBinding member that
 * does the work for the qualifier, the data source and the sort orderings. The key setters record
 * the old key under the same selectors that setUpClass registers, so undo can replay them by name.
 * Writing and reading both run the QLShape part first and then the one field list in
 * archiveFields.
 */
#include "engine/model/QLGraph.h"

#include "engine/archive/QLArchiveFields.h"
#include "engine/graphics/QLColor.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/report/QLDataSource.h"

namespace {

struct GraphSelectors {
    SEL setValueKey {"setValueKey:"};
    SEL setLabelKey {"setLabelKey:"};
};

const GraphSelectors& graphSelectors()
{
    // Built on first use and shared, so the names registered and the names recorded for undo come
    // from one place.
    static const GraphSelectors instance;
    return instance;
}

} // namespace

QLGraph::QLGraph()
    : _valueKey(NSString::stringWithUTF8String("budget"))
    , _labelKey(NSString::stringWithUTF8String("name"))
{
    // Covers the setters below, so that building a graph leaves nothing to undo.
    QLUndoRegistrationDisabled quiet;
    setDrawsStroke(true);
    setDrawsFill(true);
    setColor(QLColor::lightGrayColor());
    setWidth(400);
    setHeight(300);
}

QLGraph::QLGraph(const QLGraph& other)
    : QLShape(other)
    , _dataBinding(other._dataBinding)
    , _valueKey(other._valueKey)
    , _labelKey(other._labelKey)
{
}

QLGraph::~QLGraph() = default;

void QLGraph::setUpClass(Class& record)
{
    QLDataBinding::addMethodsTo<QLGraph>(record);
    const GraphSelectors& names = graphSelectors();
    auto add = [&record](const SEL& selector, auto method) { record.addMethod(selector.name().c_str(), method); };
    add(names.setValueKey, &QLGraph::setValueKey);
    add(names.setLabelKey, &QLGraph::setLabelKey);
}

Ref<NSString> QLGraph::qualifier() const
{
    return _dataBinding.qualifier();
}

void QLGraph::setQualifier(Ref<NSString> qualifier)
{
    _dataBinding.setQualifier(*this, std::move(qualifier));
}

void QLGraph::setUseQualifierOnlyInLayoutApp(bool flag)
{
    _dataBinding.setUseQualifierOnlyInLayoutApp(*this, flag);
}

Ref<NSObject> QLGraph::dataSource() const
{
    return _dataBinding.dataSource();
}

void QLGraph::setDataSource(Ref<QLDataSource> dataSource)
{
    _dataBinding.setDataSource(std::move(dataSource));
}

void QLGraph::setValueKey(Ref<NSString> key)
{
    // Recorded before the assignment, while _valueKey is still the old key: going from "budget" to
    // "cost" records setValueKey: with "budget".
    ql::recordUndo(*this, graphSelectors().setValueKey, {Value::ofObject(_valueKey)});
    _valueKey = std::move(key);
}

void QLGraph::setLabelKey(Ref<NSString> key)
{
    ql::recordUndo(*this, graphSelectors().setLabelKey, {Value::ofObject(_labelKey)});
    _labelKey = std::move(key);
}

void QLGraph::setSortOrderings(Ref<NSArray> orderings)
{
    _dataBinding.setSortOrderings(std::move(orderings));
}

// The same lines serve both directions: string() gets the current key to write and a setter to
// call with the key read, so names and order cannot drift apart.
template <class Fields>
void QLGraph::archiveFields(Fields& fields)
{
    _dataBinding.archiveQualifierFields(fields, *this);
    _dataBinding.archiveDataSourceField(fields);
    // A missing key reads as nil, not as the new graph's key.
    fields.string("ValueKey", _valueKey, [this](Ref<NSString> key) { setValueKey(std::move(key)); });
    fields.string("LabelKey", _labelKey, [this](Ref<NSString> key) { setLabelKey(std::move(key)); });
    _dataBinding.archiveSortOrderingsField(fields);
}

void QLGraph::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    QLArchiveWriter writer(archiver);
    archiveFields(writer);
}

void QLGraph::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    QLArchiveReader reader(archiver);
    archiveFields(reader);
}

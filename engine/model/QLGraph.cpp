#include "engine/model/QLGraph.h"

#include "engine/archive/QLArchiveFields.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/graphics/QLColor.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLDataBoundFields.h"
#include "engine/report/QLDataSource.h"

namespace {

struct GraphSelectors {
    SEL setQualifier {"setQualifier:"};
    SEL setUseQualifierOnlyInLayoutApp {"setUseQualifierOnlyInLayoutApp:"};
    SEL setValueKey {"setValueKey:"};
    SEL setLabelKey {"setLabelKey:"};
};

const GraphSelectors& graphSelectors()
{
    static const GraphSelectors instance;
    return instance;
}

Ref<NSMutableArray> sortOrderingsIn(const NSArray* array)
{
    Ref<NSMutableArray> kept = NSMutableArray::array();
    if (!array)
        return kept;
    for (const Ref<NSObject>& element : *array) {
        if (dynamic_cast<QLSortOrdering*>(element.get()))
            kept->addObject(element);
    }
    return kept;
}

} // namespace

QLGraph::QLGraph()
    : _valueKey(NSString::stringWithUTF8String("budget"))
    , _labelKey(NSString::stringWithUTF8String("name"))
    , _sortOrderings(NSMutableArray::array())
{
    QLUndoRegistrationDisabled quiet;
    setDrawsStroke(true);
    setDrawsFill(true);
    setColor(QLColor::lightGrayColor());
    setWidth(400);
    setHeight(300);
}

QLGraph::QLGraph(const QLGraph& other)
    : QLShape(other)
    , _qualifier(other._qualifier)
    , _useQualifierOnlyInLayoutApp(other._useQualifierOnlyInLayoutApp)
    , _dataSource(other._dataSource)
    , _valueKey(other._valueKey)
    , _labelKey(other._labelKey)
    , _sortOrderings(NSMutableArray::arrayWithArray(*other._sortOrderings))
{
}

QLGraph::~QLGraph() = default;

void QLGraph::setUpClass(Class& record)
{
    const GraphSelectors& names = graphSelectors();
    auto add = [&record](const SEL& selector, auto method) { record.addMethod(selector.name().c_str(), method); };
    add(names.setQualifier, &QLGraph::setQualifier);
    add(names.setUseQualifierOnlyInLayoutApp, &QLGraph::setUseQualifierOnlyInLayoutApp);
    add(names.setValueKey, &QLGraph::setValueKey);
    add(names.setLabelKey, &QLGraph::setLabelKey);
}

Ref<NSString> QLGraph::qualifier() const
{
    return _useQualifierOnlyInLayoutApp ? nullptr : _qualifier;
}

void QLGraph::setQualifier(Ref<NSString> qualifier)
{
    ql::recordUndo(*this, graphSelectors().setQualifier, {Value::ofObject(_qualifier)});
    _qualifier = std::move(qualifier);
}

void QLGraph::setUseQualifierOnlyInLayoutApp(bool flag)
{
    ql::recordUndo(*this, graphSelectors().setUseQualifierOnlyInLayoutApp, {Value::ofBool(_useQualifierOnlyInLayoutApp)});
    _useQualifierOnlyInLayoutApp = flag;
}

Ref<NSObject> QLGraph::dataSource() const
{
    return _dataSource;
}

void QLGraph::setDataSource(Ref<QLDataSource> dataSource)
{
    _dataSource = std::move(dataSource);
}

void QLGraph::setValueKey(Ref<NSString> key)
{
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
    Ref<NSMutableArray> kept = sortOrderingsIn(orderings.get());
    QLSortOrdering::checkOrderingCount(kept->count(), nullptr);
    _sortOrderings = kept;
}

template <class Fields>
void QLGraph::archiveFields(Fields& fields)
{
    archiveDataSourceFields(fields, *this, _qualifier, _useQualifierOnlyInLayoutApp, _dataSource);
    // A missing key reads as nil, not as the new graph's key.
    fields.string("ValueKey", _valueKey, [this](Ref<NSString> key) { setValueKey(std::move(key)); });
    fields.string("LabelKey", _labelKey, [this](Ref<NSString> key) { setLabelKey(std::move(key)); });
    archiveSortOrderingsField(fields, *this, _sortOrderings);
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

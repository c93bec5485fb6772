// QLGraph: a bar graph bound to a data source. Filling fetches its objects and reads one value and
// one label from each through two key chains; its children (a title, a QLGraphVerticalAxis and a
// QLGraphContent) become a filled graph whose content holds one bar per object.
#pragma once

#include "engine/model/QLDataBinding.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/NSArray.h"

class QLGraphContent;

class QLGraph : public QLShape {
    QL_OBJECT(QLGraph, QLShape)
protected:
    // Values from "budget", labels from "name"; 400 x 300, filled light grey and stroked.
    QLGraph();
    // Copies share the keys, qualifier and data source, and take their own sort orderings.
    QLGraph(const QLGraph& other);

public:
    ~QLGraph() override;
    static void setUpClass(Class& record);

    // nil while the qualifier applies only in the designer.
    Ref<NSString> qualifier() const override;
    // The stored text, whatever useQualifierOnlyInLayoutApp says.
    const Ref<NSString>& storedQualifier() const { return _dataBinding.storedQualifier(); }
    void setQualifier(Ref<NSString> qualifier);
    bool useQualifierOnlyInLayoutApp() const { return _dataBinding.useQualifierOnlyInLayoutApp(); }
    void setUseQualifierOnlyInLayoutApp(bool flag);
    Ref<NSObject> dataSource() const override;
    void setDataSource(Ref<QLDataSource> dataSource);
    const Ref<NSString>& valueKey() const { return _valueKey; }
    void setValueKey(Ref<NSString> key);
    const Ref<NSString>& labelKey() const { return _labelKey; }
    void setLabelKey(Ref<NSString> key);
    const Ref<NSMutableArray>& sortOrderings() const { return _dataBinding.sortOrderings(); }
    // Only sort orderings are kept.
    void setSortOrderings(Ref<NSArray> orderings);

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLGraph(Reports): engine/report/QLGraph+Reports.cpp
    // The object the nearest enclosing table is filling, so a graph in a table row graphs the
    // details of each row's object; nil outside a table.
    Ref<NSObject> masterObject() const;
    // The data source's objects for this graph; nil without a data source or outside a run.
    Ref<NSArray> objects() const;
    // A plain shape with the graph's attributes holding the filled children: the axis scaled to
    // the largest value, the content with one bar and one label per object, and a white,
    // black-framed background under the content.
    Ref<QLShape> filledCopy() override;

private:
    template <class Fields>
    void archiveFields(Fields& fields);

    QLDataBinding _dataBinding {false};
    Ref<NSString> _valueKey;
    Ref<NSString> _labelKey;
};

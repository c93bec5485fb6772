// QLDataBinding: what a shape that prints the objects of a data source holds to fetch them (graphs,
// label sheets and tables hold one each): the data source, a qualifier that may apply only in the
// designer, and the sort orderings. Its qualifier setters record undo on the owning shape, whose
// setQualifier: and setUseQualifierOnlyInLayoutApp: forward here, so undo replays through the
// shape.
#pragma once

#include "platform/foundation/Class.h"
#include "platform/foundation/NSArray.h"

#include <string_view>

class QLArchiver;
class QLDataSource;

class QLDataBinding {
public:
    explicit QLDataBinding(bool useQualifierOnlyInLayoutApp);
    // Copies share the qualifier and data source and take their own sort orderings.
    QLDataBinding(const QLDataBinding& other);
    QLDataBinding& operator=(const QLDataBinding&) = delete;
    ~QLDataBinding();

    // The owner's qualifier setters, which undo sends by name.
    template <class Owner>
    static void addMethodsTo(Class& record)
    {
        record.addMethod("setQualifier:", &Owner::setQualifier);
        record.addMethod("setUseQualifierOnlyInLayoutApp:", &Owner::setUseQualifierOnlyInLayoutApp);
    }

    // nil while the qualifier applies only in the designer.
    Ref<NSString> qualifier() const;
    // The stored text, whatever useQualifierOnlyInLayoutApp says.
    const Ref<NSString>& storedQualifier() const { return _qualifier; }
    void setQualifier(NSObject& owner, Ref<NSString> qualifier);
    bool useQualifierOnlyInLayoutApp() const { return _useQualifierOnlyInLayoutApp; }
    void setUseQualifierOnlyInLayoutApp(NSObject& owner, bool flag);
    const Ref<QLDataSource>& dataSource() const { return _dataSource; }
    void setDataSource(Ref<QLDataSource> dataSource);
    const Ref<NSMutableArray>& sortOrderings() const { return _sortOrderings; }
    // Only sort orderings are kept; more than a table has grouping levels raise.
    void setSortOrderings(Ref<NSArray> orderings);

    // The archived fields, for the owner's archiveFields (QLArchiveFields.h). Owners write them
    // where their archives have always held them, so each piece is listed on its own.
    // "Qualifier" (when set) and "UseQualifierOnlyInLayoutApp"; a read qualifier records undo
    // like an edit.
    template <class Fields>
    void archiveQualifierFields(Fields& fields, NSObject& owner)
    {
        fields.string("Qualifier", _qualifier, [this, &owner](Ref<NSString> value) {
            if (value)
                setQualifier(owner, std::move(value));
        });
        fields.flag("UseQualifierOnlyInLayoutApp", _useQualifierOnlyInLayoutApp);
    }
    // "DataSource", when there is one.
    template <class Fields>
    void archiveDataSourceField(Fields& fields)
    {
        fields.object("DataSource", _dataSource, Ref<QLDataSource>(),
                      [this](Ref<QLDataSource> value) { setDataSource(std::move(value)); });
    }
    // "SortOrderings": written when there are any, read only when present.
    template <class Fields>
    void archiveSortOrderingsField(Fields& fields)
    {
        fields.custom(
            "SortOrderings", [this](QLArchiver& archiver, std::string_view key) { writeSortOrderings(archiver, key); },
            [this](QLArchiver& archiver, std::string_view key) { readSortOrderings(archiver, key); });
    }

private:
    void writeSortOrderings(QLArchiver& archiver, std::string_view key) const;
    void readSortOrderings(QLArchiver& archiver, std::string_view key);

    Ref<NSString> _qualifier;
    bool _useQualifierOnlyInLayoutApp;
    Ref<QLDataSource> _dataSource;
    Ref<NSMutableArray> _sortOrderings;
};

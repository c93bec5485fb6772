// QLLabels: a sheet of mailing labels, a grid of rows by columns of equal labels with fixed gaps,
// bound to a data source. Its only child, a QLLabel, is the template of one label; a report fills
// one copy of it per object, across each row and then down, and starts a new sheet (one report
// page) whenever the grid is full.
#pragma once

#include "engine/model/QLDataBinding.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/NSArray.h"


class QLLabels : public QLShape {
    QL_OBJECT(QLLabels, QLShape)
protected:
    // A 5 x 3 grid of labels 150 x 90 with gaps of 20: the sheet is 490 x 530, the template label
    // in its top-left cell.
    QLLabels();
    // Copies keep the qualifier, data source and sort orderings; filling state is not copied.
    QLLabels(const QLLabels& other);

public:
    ~QLLabels() override;
    static void setUpClass(Class& record);

    // nil while the qualifier applies only in the designer.
    Ref<NSString> qualifier() const override;
    // The stored text, whatever useQualifierOnlyInLayoutApp says.
    const Ref<NSString>& storedQualifier() const { return _dataBinding.storedQualifier(); }
    void setQualifier(Ref<NSString> qualifier);
    bool useQualifierOnlyInLayoutApp() const { return _dataBinding.useQualifierOnlyInLayoutApp(); }
    void setUseQualifierOnlyInLayoutApp(bool flag);
    // Kept for the designer's inspector; filling always paginates.
    bool wraps() const { return _wraps; }
    void setWraps(bool flag);

    Ref<NSObject> dataSource() const override;
    void setDataSource(Ref<QLDataSource> dataSource);
    const Ref<NSMutableArray>& sortOrderings() const { return _dataBinding.sortOrderings(); }
    // Only sort orderings are kept.
    void setSortOrderings(Ref<NSArray> orderings);

    // A grid has at least one row and one column: smaller counts are stored as 1, so the cell
    // arithmetic never divides by zero. Each setter resizes the sheet.
    int numberOfRows() const { return _numberOfRows; }
    void setNumberOfRows(int rows);
    int numberOfColumns() const { return _numberOfColumns; }
    void setNumberOfColumns(int columns);
    float spacingWidth() const { return _spacingWidth; }
    void setSpacingWidth(float width);
    float spacingHeight() const { return _spacingHeight; }
    void setSpacingHeight(float height);

    // The template label's size; 0 for a sheet without one.
    float labelWidth() const;
    float labelHeight() const;
    void setLabelWidth(float width);
    void setLabelHeight(float height);
    // Sizes the sheet to its grid and moves the template label into the top-left cell.
    void fixSize();
    // The template label: the last child; nil when the sheet has none.
    QLShape* templateLabel() const;

    // Asked by the designer's selection tool.
    bool superSelectable() const { return true; }
    bool childrenSuperSelectImmediately() const { return true; }

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLLabels(Reports): engine/report/QLLabels+Reports.cpp
    // The sheet fetches and fills its labels in preprocessReports; each filled sheet is one
    // sub-page of the first page break.
    void preprocessReports() override;
    void postprocessReports() override;
    int totalNumberOfPages() override;
    int totalPageBreaks() override;
    int totalPagesForPageBreak(int pageBreak) override;
    // The filled sheet of the run's sub-page; nil on other page breaks and past the last sheet.
    Ref<QLShape> filledCopy() override;
    // The chain's value for the object whose label is being filled.
    Ref<NSObject> valueForKeyChain(const NSString& chain) const;
    // The filled sheets of the template page being filled; nil outside a run.
    const Ref<NSMutableArray>& pages() const { return _pages; }

private:
    // Every archived field once, for QLArchiveWriter and QLArchiveReader (QLArchiveFields.h).
    template <class Fields>
    void archiveFields(Fields& fields);
    // Counts read from an archive below 1 are logged, naming the file, and read as 1.
    void checkGridCountsReadFrom(const QLArchiver& archiver);
    void forgetFillingState();
    // Fills the template label for each object, starting sheets as the grid fills.
    void fillSheetsWithObjects(const NSArray& objects, QLShape& label);

    QLDataBinding _dataBinding {false};
    bool _wraps = false;
    int _numberOfRows = 5;
    int _numberOfColumns = 3;
    float _spacingWidth = 20;
    float _spacingHeight = 20;

    // Filling state, from preprocessReports to postprocessReports of one template page.
    Ref<NSMutableArray> _pages;
    Ref<NSObject> _object;
};

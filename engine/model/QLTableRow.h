// QLTableRow: one band of a table. It can hold several alternative contents, its versions, of
// which filling picks one per printed row, and it carries the keep-with and reprint settings of
// pagination. The row shows its current version; every other version is kept as a plain QLShape
// with that version's attributes and children.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSDictionary.h"

class QL_EXPORT QLTableRow : public QLShape {
    QL_OBJECT(QLTableRow, QLShape)
protected:
    QLTableRow();
    // Copies take their own version dictionary holding copies of the stored versions.
    QLTableRow(const QLTableRow& other);

public:
    ~QLTableRow() override;
    static void setUpClass(Class& record);

    int numberOfChildrenToStayWith() const { return _numberOfChildrenToStayWith; }
    void setNumberOfChildrenToStayWith(int count);
    bool reprintWhenWrapped() const { return _reprintWhenWrapped; }
    void setReprintWhenWrapped(bool flag);
    // The key chain whose value for a row's object names the version to print; nil: by position.
    const Ref<NSString>& versionKey() const { return _versionKey; }
    void setVersionKey(Ref<NSString> key);
    bool syncStructureWithParent() const { return _syncStructureWithParent; }
    void setSyncStructureWithParent(bool flag);
    bool structured() const { return _structured; }
    void setStructured(bool flag);
    int numberOfColumns() const { return static_cast<int>(childCount()); }
    // The column layout belongs to the designer, which registers "setNumberOfColumns:" on the
    // class; without it the children stay as they are.
    void setNumberOfColumns(int count);

    const Ref<NSString>& tableRowVersion() const { return _tableRowVersion; }
    void setTableRowVersion(Ref<NSString> version);
    bool hasVersion(const NSString& version) const;
    bool hasCustomVersion() const;
    void addTableRowVersionWithShape(Ref<NSString> version, Ref<QLShape> shape);
    void removeTableRowVersion(Ref<NSString> version);
    // The stored versions (not the current one); nil before the first is stored.
    const Ref<NSMutableDictionary>& alternates() const { return _alternates; }
    void setAlternates(Ref<NSDictionary> alternates);
    // The stored content of a version; nil for the current version and for missing ones.
    Ref<QLShape> storedVersion(const NSString& version) const;

    void setWidthDeep(float width) override;
    Ref<NSObject> copyDeepWithZone() const override;
    // The row's own keys hold the standard content and "Alternates" every other version; the
    // row in memory is left as it is.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLTableRow(Reports): engine/report/QLTableRow+Reports.cpp
    // The filled copy of the version that the object's version key names, else by position:
    // row 0 "First Only", odd rows "Alternate", even rows "Standard".
    Ref<QLShape> filledCopyForObjectAtRow(NSObject* object, int row);
    // The row again at the top of a continuation page: its "Reprint" version; without one, the
    // version the object's version key names, else for a row printed there for the first time
    // (row 0 or more) the version of its position, for a repeated row (row -1) "Standard".
    Ref<QLShape> filledCopyForReprintOfObjectAtRow(NSObject* object, int row);
    // A missing version prints the standard content; a row without it prints what it shows.
    Ref<QLShape> filledCopyWithVersion(const NSString& version);
    // A plain QLShape with the row's attributes and its children's filled copies.
    Ref<QLShape> filledCopy() override;

private:
    // The version the object's version key names; nil without a key or a value.
    Ref<NSString> versionForObject(NSObject* object) const;
    // The stored shape of the version, made (with the dictionary) when missing.
    QLShape& storageForVersion(const NSString& version);
    // What a new version starts from: the standard content, or the current content when the
    // standard version is stored nowhere.
    Ref<QLShape> contentForNewVersion() const;
    void showStoredContent(QLShape& stored);
    void writeRowKeys(QLArchiver& archiver, NSDictionary& alternates);

    int _numberOfChildrenToStayWith = 1;
    bool _reprintWhenWrapped = true;
    bool _structured = false;
    bool _syncStructureWithParent = false;
    Ref<NSString> _versionKey;
    Ref<NSString> _tableRowVersion;
    Ref<NSMutableDictionary> _alternates;
};

namespace ql {

// The names of the row versions that filling picks by position or for continuation pages.
extern const char* const TableRowVersionStandard;
extern const char* const TableRowVersionFirstOnly;
extern const char* const TableRowVersionReprint;
extern const char* const TableRowVersionAlternate;

// Copies a shape's content, attributes and children array, into another, even when the receiving
// shape is locked.
void takeContentFromShape(QLShape& receiver, const QLShape& source);

} // namespace ql

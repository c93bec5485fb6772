/*
 * Keeps several contents for one table row and swaps them in and out of the row itself. The row's
 * own attributes and children are the content it shows, while the others wait as plain shapes in a
 * dictionary keyed by version name. A switch first sets the shown content aside in that
 * dictionary, then moves the wanted one into the row and drops its entry. Undo steps are recorded
 * by selector name, so setUpClass registers the setters under the same names. Archives put the
 * standard content under the row's own keys whichever version is shown, and reading rebuilds the
 * dictionary around it.
 */
#include "engine/model/QLTableRow.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSArray+Quillora.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "engine/model/QLSplitShape.h"
#include "engine/model/QLText.h"

#include <array>
#include <string_view>

// These strings are the dictionary keys in memory and in archives, so a changed spelling would no
// longer match versions already saved.
const char* const ql::TableRowVersionStandard = "Standard";
const char* const ql::TableRowVersionFirstOnly = "First Only";
const char* const ql::TableRowVersionReprint = "Reprint";
const char* const ql::TableRowVersionAlternate = "Alternate";

namespace {

// Written by writeRowKeys and compared in initWithArchiver, which converts the version key and the
// child order of rows with a lower number.
constexpr int currentArchiveVersion = 2;
// The key chain that old rows with custom versions chose them by.
constexpr const char* oldVersionKey = "tableRowVersion";

// One set of selectors serves both registration and undo records, so a recorded step names exactly
// the method that setUpClass registered.
struct TableRowSelectors {
    SEL setNumberOfChildrenToStayWith {"setNumberOfChildrenToStayWith:"};
    SEL setReprintWhenWrapped {"setReprintWhenWrapped:"};
    SEL setVersionKey {"setVersionKey:"};
    SEL setSyncStructureWithParent {"setSyncStructureWithParent:"};
    SEL setStructured {"setStructured:"};
    SEL setTableRowVersion {"setTableRowVersion:"};
    SEL addTableRowVersionWithShape {"addTableRowVersion:withShape:"};
    SEL removeTableRowVersion {"removeTableRowVersion:"};
};

const TableRowSelectors& rowSelectors()
{
    static const TableRowSelectors instance;
    return instance;
}

bool isNamedVersion(const NSString& version)
{
    for (const char* name : {ql::TableRowVersionStandard, ql::TableRowVersionFirstOnly, ql::TableRowVersionReprint,
                             ql::TableRowVersionAlternate}) {
        if (version.isEqualToString(name))
            return true;
    }
    return false;
}

// A shape that is not a text counts as having content, so setStructured keeps it; a text without a
// string counts as empty.
bool hasNoText(const QLShape& shape)
{
    auto* text = dynamic_cast<const QLText*>(&shape);
    if (!text)
        return false;
    Ref<NSAttributedString> string = text->attributedString();
    return !string || string->length() == 0;
}

// Lends a shape's children (with its attributes) to a stand-in for one write and gives them back,
// so that they name their shape as parent again even when the write raises.
class ChildrenLent {
public:
    ChildrenLent(QLShape& owner, QLShape& standIn) : _owner(owner) { ql::takeContentFromShape(standIn, owner); }
    ~ChildrenLent() { _owner.setChildren(_owner.children()); }
    ChildrenLent(const ChildrenLent&) = delete;
    ChildrenLent& operator=(const ChildrenLent&) = delete;

private:
    QLShape& _owner;
};

} // namespace

void ql::takeContentFromShape(QLShape& receiver, const QLShape& source)
{
    // The attribute setters ignore a locked shape; the lock itself comes with the attributes.
    receiver.setLocked(false);
    receiver.setAttributesFromShape(source);
    receiver.setChildren(source.children());
}

QLTableRow::QLTableRow() : _tableRowVersion(NSString::stringWithUTF8String(ql::TableRowVersionStandard))
{
    // A new row's set-up is no change to undo, and nothing may hold the row before make counts it.
    QLUndoRegistrationDisabled quiet;
    setWidth(10);
    setHeightStretches(false);
    setTopMarginStretches(false);
    setLeftMarginStretches(false);
    setRightMarginStretches(false);
    setHeightSizesToFit(true);
    setWidthGrowthDirection(1);
    setHeightGrowthDirection(1);
    setHeight(25);
}

QLTableRow::QLTableRow(const QLTableRow& other)
    : QLShape(other)
    , _numberOfChildrenToStayWith(other._numberOfChildrenToStayWith)
    , _reprintWhenWrapped(other._reprintWhenWrapped)
    , _structured(other._structured)
    , _syncStructureWithParent(other._syncStructureWithParent)
    , _versionKey(other._versionKey)
    , _tableRowVersion(other._tableRowVersion)
{
    if (!other._alternates)
        return;
    // Switching versions writes into the stored shapes, so a copy must not share them.
    _alternates = NSMutableDictionary::dictionaryWithCapacity(other._alternates->count());
    // The names are shared and the shapes copied one level deep; copyDeepWithZone later replaces
    // these values with deep copies.
    for (const NSDictionary::Entry& entry : *other._alternates)
        _alternates->setObjectForKey(entry.second->copy(), entry.first);
}

QLTableRow::~QLTableRow() = default;

void QLTableRow::setUpClass(Class& record)
{
    const TableRowSelectors& names = rowSelectors();
    auto add = [&record](const SEL& selector, auto method) { record.addMethod(selector.name().c_str(), method); };
    add(names.setNumberOfChildrenToStayWith, &QLTableRow::setNumberOfChildrenToStayWith);
    add(names.setReprintWhenWrapped, &QLTableRow::setReprintWhenWrapped);
    add(names.setVersionKey, &QLTableRow::setVersionKey);
    add(names.setSyncStructureWithParent, &QLTableRow::setSyncStructureWithParent);
    add(names.setStructured, &QLTableRow::setStructured);
    add(names.setTableRowVersion, &QLTableRow::setTableRowVersion);
    add(names.addTableRowVersionWithShape, &QLTableRow::addTableRowVersionWithShape);
    add(names.removeTableRowVersion, &QLTableRow::removeTableRowVersion);
    // The override goes under the selector shared by all shapes, the one setWidthDeep sends to the
    // stored versions.
    add(ql::shapeSelectors().setWidthDeep, &QLTableRow::setWidthDeep);
}

void QLTableRow::setNumberOfChildrenToStayWith(int count)
{
    // The old value must be recorded before the assignment; undoing passes it back through this
    // same setter.
    ql::recordUndo(*this, rowSelectors().setNumberOfChildrenToStayWith, {Value::ofInt(_numberOfChildrenToStayWith)});
    _numberOfChildrenToStayWith = count;
}

void QLTableRow::setReprintWhenWrapped(bool flag)
{
    ql::recordUndo(*this, rowSelectors().setReprintWhenWrapped, {Value::ofBool(_reprintWhenWrapped)});
    _reprintWhenWrapped = flag;
}

void QLTableRow::setVersionKey(Ref<NSString> key)
{
    ql::recordUndo(*this, rowSelectors().setVersionKey, {Value::ofObject(_versionKey)});
    _versionKey = std::move(key);
}

void QLTableRow::setSyncStructureWithParent(bool flag)
{
    ql::recordUndo(*this, rowSelectors().setSyncStructureWithParent, {Value::ofBool(_syncStructureWithParent)});
    _syncStructureWithParent = flag;
}

void QLTableRow::setStructured(bool flag)
{
    // Setting the same value again must neither record an undo step nor lay out or strip the
    // columns a second time.
    if (flag == _structured)
        return;
    ql::recordUndo(*this, rowSelectors().setStructured, {Value::ofBool(_structured)});
    _structured = flag;
    setNeedsDisplay(true);
    if (flag) {
        // The existing children become the columns: a row with 3 children asks for 3 columns, an
        // empty one for 4.
        setNumberOfColumns(childCount() > 0 ? static_cast<int>(childCount()) : 4);
        return;
    }
    Ref<NSArray> columns = children();
    // Walking from the last child down keeps the remaining indexes valid while children are
    // removed: with three children and an empty text at index 1, removing it leaves index 0 where
    // it was.
    for (NSUInteger index = columns->count(); index-- > 0;) {
        Ref<QLShape> column = static_ref_cast<QLShape>(columns->objectAtIndex(index));
        column->setOnlyBottomAndRightMarginStretches();
        if (hasNoText(*column))
            removeChild(column);
    }
}

void QLTableRow::setNumberOfColumns(int count)
{
    // The designer registers its column layout; the engine keeps the children as they are.
    static const SEL selector("setNumberOfColumns:");
    ql::answerOfRegisteredMethod(*this, selector, {Value::ofInt(count)});
}

// ---------------------------------------------------------------------------------------------
// Versions

bool QLTableRow::hasVersion(const NSString& version) const
{
    // Both places have to be asked, because a switch removes the entry of the version it shows.
    return _tableRowVersion->isEqualToString(&version) || (_alternates && _alternates->objectForKey(&version));
}

bool QLTableRow::hasCustomVersion() const
{
    if (!isNamedVersion(*_tableRowVersion))
        return true;
    if (!_alternates)
        return false;
    for (const NSDictionary::Entry& entry : *_alternates) {
        // The cast is unchecked, so the dictionary may hold string keys only; initWithArchiver
        // filters for this, and callers of setAlternates have to keep to it.
        if (!isNamedVersion(static_cast<const NSString&>(*entry.first)))
            return true;
    }
    return false;
}

Ref<QLShape> QLTableRow::storedVersion(const NSString& version) const
{
    return _alternates ? static_ref_cast<QLShape>(_alternates->objectForKey(&version)) : nullptr;
}

// The dictionary owns the returned shape, so the reference is good only while its entry stays in
// place.
QLShape& QLTableRow::storageForVersion(const NSString& version)
{
    if (!_alternates)
        _alternates = NSMutableDictionary::dictionary();
    Ref<QLShape> stored = storedVersion(version);
    if (!stored) {
        stored = QLShape::shape();
        _alternates->setObjectForKey(stored, NSString::stringWithString(version));
    }
    return *stored;
}

// Call this only after the shown content has been set aside, as setTableRowVersion does. With the
// standard version shown, that step is what makes the first lookup succeed; otherwise the fallback
// relies on the entry of the shown version being there. The copy is deep so that editing the new
// version leaves its source unchanged.
Ref<QLShape> QLTableRow::contentForNewVersion() const
{
    Ref<QLShape> standard = storedVersion(*NSString::stringWithUTF8String(ql::TableRowVersionStandard));
    if (standard)
        return static_ref_cast<QLShape>(standard->copyDeepWithZone());
    // The standard content is lost: the version just set aside is what the row showed.
    Ref<QLShape> current = storedVersion(*_tableRowVersion);
    return static_ref_cast<QLShape>(current->copyDeepWithZone());
}

void QLTableRow::showStoredContent(QLShape& stored)
{
    ql::takeContentFromShape(*this, stored);
    // The row and the stored shape now list the same children; emptying the stored one leaves them
    // to the row alone.
    stored.setChildren(nullptr);
}

// Example: a row shows "Standard", stores nothing and is asked for "Alternate". The undo step
// becomes the removal of "Alternate", the content moves into a new "Standard" entry, a deep copy
// of it is stored as "Alternate" and moved into the row, and that entry is dropped. The dictionary
// then holds "Standard" alone.
void QLTableRow::setTableRowVersion(Ref<NSString> version)
{
    if (!version || version->isEqual(_tableRowVersion.get()))
        return;
    // Looked up before anything moves, since the undo step depends on it: an existing version is
    // undone by switching back, a newly made one by removing it.
    Ref<QLShape> next = storedVersion(*version);
    if (next)
        ql::recordUndo(*this, rowSelectors().setTableRowVersion, {Value::ofObject(_tableRowVersion)});
    else
        ql::recordUndo(*this, rowSelectors().removeTableRowVersion, {Value::ofObject(version)});
    // The attribute and child setters below would otherwise add steps of their own to the single
    // one just recorded.
    QLUndoRegistrationDisabled undoDisabled;
    ql::takeContentFromShape(storageForVersion(*_tableRowVersion), *this);
    if (!next) {
        next = contentForNewVersion();
        _alternates->setObjectForKey(next, version);
    }
    showStoredContent(*next);
    // The name changes only after the content has moved, because the steps above use the old name
    // to find where the outgoing content belongs.
    _tableRowVersion = version;
    // The version shown is never stored as well.
    _alternates->removeObjectForKey(version.get());
    // The new version brings its own attributes, so a split parent has to arrange its children
    // again; elsewhere a redraw is enough.
    if (auto* split = dynamic_cast<QLSplitShape*>(parent()))
        split->arrangeChildren();
    else
        setNeedsDisplay(true);
}

void QLTableRow::addTableRowVersionWithShape(Ref<NSString> version, Ref<QLShape> shape)
{
    if (!version || !shape)
        return;
    if (!_alternates)
        _alternates = NSMutableDictionary::dictionary();
    // Storing comes first so that setTableRowVersion finds this shape instead of copying the
    // standard content. The shape itself is stored, not a copy, and loses its children when the
    // row takes them over.
    _alternates->setObjectForKey(shape, version);
    ql::recordUndo(*this, rowSelectors().removeTableRowVersion, {Value::ofObject(version)});
    QLUndoRegistrationDisabled undoDisabled;
    setTableRowVersion(version);
}

void QLTableRow::removeTableRowVersion(Ref<NSString> version)
{
    if (!version)
        return;
    {
        // Switching to the standard version puts the shown content into the dictionary, where the
        // lookup below finds it for the undo step. The block ends before that step is recorded, as
        // registration must be on again by then.
        QLUndoRegistrationDisabled undoDisabled;
        if (_tableRowVersion->isEqual(version.get()))
            setTableRowVersion(NSString::stringWithUTF8String(ql::TableRowVersionStandard));
    }
    Ref<QLShape> stored = storedVersion(*version);
    // The version shown cannot go: the standard one while it is shown.
    if (!stored)
        return;
    ql::recordUndo(*this, rowSelectors().addTableRowVersionWithShape, {Value::ofObject(version), Value::ofObject(stored)});
    _alternates->removeObjectForKey(version.get());
}

void QLTableRow::setAlternates(Ref<NSDictionary> alternates)
{
    // The row gets a dictionary of its own but shares the shapes in it, and no undo step is
    // recorded.
    _alternates = alternates ? NSMutableDictionary::dictionaryWithDictionary(*alternates) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sizing, copies, archiving

void QLTableRow::setWidthDeep(float width)
{
    // The flag is set directly because setStructured would record an undo step and strip empty
    // columns. It stays off while the row, its children and the stored versions are resized.
    bool structured = _structured;
    _structured = false;
    QLShape::setWidthDeep(width);
    if (_alternates)
        ql::makeObjectsPerformSelectorWithFloatValue(*_alternates->allValues(), ql::shapeSelectors().setWidthDeep, width);
    _structured = structured;
}

Ref<NSObject> QLTableRow::copyDeepWithZone() const
{
    Ref<QLTableRow> copy = static_ref_cast<QLTableRow>(QLShape::copyDeepWithZone());
    if (!_alternates)
        return copy;
    // The copy constructor has already given the copy a dictionary with the same names, so each
    // value is merely replaced; the loop walks this row's dictionary, not the one being changed.
    for (const NSDictionary::Entry& entry : *_alternates)
        copy->_alternates->setObjectForKey(ql::copyDeep(*entry.second), entry.first);
    return copy;
}

void QLTableRow::writeToArchiver(QLArchiver& archiver)
{
    Ref<NSString> standardName = NSString::stringWithUTF8String(ql::TableRowVersionStandard);
    // The entries are gathered in a separate dictionary, so adding the shown content and removing
    // the standard one leaves the row's own versions alone. A row showing "Alternate" and storing
    // "Standard" and "Reprint" writes "Reprint" and "Alternate" here.
    Ref<NSMutableDictionary> alternates = NSMutableDictionary::dictionary();
    if (_alternates)
        alternates->addEntriesFromDictionary(*_alternates);
    alternates->removeObjectForKey(standardName.get());
    Ref<QLShape> standard = _tableRowVersion->isEqual(standardName.get()) ? nullptr : storedVersion(*standardName);
    if (standard) {
        // The stored standard content goes under the row's own keys and the current content among
        // the alternates, through a stand-in that lends the row's children for the write.
        Ref<QLShape> current = QLShape::shape();
        ChildrenLent lent(*this, *current);
        alternates->setObjectForKey(current, _tableRowVersion);
        // The qualified call writes the shape's keys alone into the row's own record; the row's
        // keys follow from writeRowKeys.
        standard->QLShape::writeToArchiver(archiver);
        writeRowKeys(archiver, *alternates);
        return;
    }
    // A row whose standard content is lost writes what it shows as the standard content.
    QLShape::writeToArchiver(archiver);
    writeRowKeys(archiver, *alternates);
}

// The names here must match those in initWithArchiver. The name of the shown version is not among
// them, as a row read back starts with its standard content.
void QLTableRow::writeRowKeys(QLArchiver& archiver, NSDictionary& alternates)
{
    archiver.setVersion(currentArchiveVersion);
    archiver.writeIntWithName(_numberOfChildrenToStayWith, "KeepWith");
    archiver.writeBOOLWithName(_reprintWhenWrapped, "Reprint");
    archiver.writeBOOLWithName(_structured, "Structured");
    archiver.writeBOOLWithName(_syncStructureWithParent, "SyncStructureWithParent");
    archiver.writeStringWithName(_versionKey.get(), "VersionKey");
    archiver.writeObjectWithName(&alternates, "Alternates");
}

void QLTableRow::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    _numberOfChildrenToStayWith = archiver.readIntWithName("KeepWith");
    _reprintWhenWrapped = archiver.readBOOLWithName("Reprint");
    _structured = archiver.readBOOLWithName("Structured");
    _syncStructureWithParent = archiver.readBOOLWithName("SyncStructureWithParent");
    _versionKey = archiver.readNSStringWithName("VersionKey");
    _alternates = nullptr;
    if (auto stored = archiver.readObjectWithName<NSDictionary>("Alternates")) {
        // Only shapes under string names are versions.
        _alternates = NSMutableDictionary::dictionary();
        for (const NSDictionary::Entry& entry : *stored) {
            if (dynamic_cast<NSString*>(entry.first.get()) && dynamic_cast<QLShape*>(entry.second.get()))
                _alternates->setObjectForKey(entry.second, entry.first);
        }
    }
    Ref<NSString> standardName = NSString::stringWithUTF8String(ql::TableRowVersionStandard);
    // This has to follow the reading of the dictionary, which both checks consult, and precede the
    // removal of the standard entry, whose presence decides the reversal. Children A, B, C of such
    // a row become C, B, A.
    if (archiver.version() < currentArchiveVersion) {
        if (hasCustomVersion())
            _versionKey = NSString::stringWithUTF8String(oldVersionKey);
        // Older rows kept their standard children in reverse order.
        if (storedVersion(*standardName) && childCount() > 1)
            setChildren(ql::reverseArray(*children()));
    }
    // The row shows its standard content; a stored entry of it is an empty shell.
    if (_alternates)
        _alternates->removeObjectForKey(standardName.get());
}

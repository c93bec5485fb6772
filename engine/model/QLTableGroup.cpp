/*
 * Manages a tree of tables of which one, the main table, is shown as the group's child at index 0.
 * The tree is a dictionary of ordered lists: the detail tables of a table sit under a value
 * wrapping that table, and the top-level tables sit under a null object. Insertion and removal
 * edit a list, then pass through setMainTable to change what is shown, and each records the other
 * as its undo. Copying and archiving must translate the keys as well as the lists, because the
 * keys refer to tables or to the group itself. Loading rejects a tree in which a table is its own
 * descendant.
 */
#include "engine/model/QLTableGroup.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSValue+Quillora.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "engine/model/QLTable.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSValue.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The two selectors form an undo pair: inserting records removeTable, and removing records the
// insertion with the parent it had.
struct TableGroupSelectors {
    SEL removeTable {"removeTable:"};
    SEL addChildTableToTableAfterTable {"addChildTable:toTable:afterTable:"};
};

const TableGroupSelectors& groupSelectors()
{
    static const TableGroupSelectors instance;
    return instance;
}

QLTable& tableAt(const NSArray& tables, NSUInteger index)
{
    return static_cast<QLTable&>(*tables.objectAtIndex(index));
}

// A table reached again among its own detail tables, or nil: filling it would fill it inside
// itself without end.
const QLTable* tableInDetailCycle(const NSDictionary& tableDict, const QLTable& table,
                                  std::vector<const QLTable*>& path, std::unordered_set<const QLTable*>& cleared)
{
    // A table finished earlier has no loop below it, so one listed under several parents is walked
    // only once.
    if (cleared.count(&table))
        return nullptr;
    // The path holds the chain of ancestors being walked. If A lists B and B lists A, the walk
    // reaches A again with the path at A, B and reports A.
    if (std::find(path.begin(), path.end(), &table) != path.end())
        return &table;
    // The lookup uses a freshly made value, so it depends on values being equal when they wrap the
    // same table. A table without an entry gives nil and counts as a leaf.
    auto* details = dynamic_cast<const NSArray*>(tableDict.objectForKey(ql::valueWithObject(Ref<NSObject>(const_cast<QLTable*>(&table))).get()).get());
    path.push_back(&table);
    for (NSUInteger index = 0; details && index < details->count(); ++index) {
        if (const QLTable* looped = tableInDetailCycle(tableDict, tableAt(*details, index), path, cleared))
            return looped;
    }
    // Leaves the path as the caller had it. Without this, a table shared by two branches would
    // look like its own ancestor.
    path.pop_back();
    cleared.insert(&table);
    return nullptr;
}

} // namespace

QLTableGroup::QLTableGroup() : _tableDict(NSMutableDictionary::dictionary())
{
}

QLTableGroup::QLTableGroup(const QLTableGroup& other)
    : QLShape(other)
    , _mainTable(other._mainTable)
    , _tableDict(NSMutableDictionary::dictionaryWithCapacity(other._tableDict->count()))
    , _tableGroupButton(other._tableGroupButton)
{
    // Each list is duplicated so that the copies can be edited separately, but the tables and keys
    // stay shared. copyDeepWithZone is the variant that duplicates the tables.
    for (const NSDictionary::Entry& entry : *other._tableDict)
        _tableDict->setObjectForKey(NSMutableArray::arrayWithArray(static_cast<const NSArray&>(*entry.second)), entry.first);
}

QLTableGroup::~QLTableGroup() = default;

void QLTableGroup::setUpClass(Class& record)
{
    const TableGroupSelectors& names = groupSelectors();
    record.addMethod(names.removeTable.name().c_str(), &QLTableGroup::removeTable);
    record.addMethod(names.addChildTableToTableAfterTable.name().c_str(), &QLTableGroup::addChildTableToTableAfterTable);
}

const Ref<NSObject>& QLTableGroup::topLevelKey()
{
    // A null object stands in for "no parent" because a dictionary key cannot be nil, and it never
    // equals a value wrapping a table.
    static const Ref<NSObject> key = NSNull::null();
    return key;
}

Ref<NSObject> QLTableGroup::keyForTable(const QLTable* table)
{
    if (!table)
        return topLevelKey();
    return ql::valueWithObject(Ref<NSObject>(const_cast<QLTable*>(table)));
}

Ref<NSObject> QLTableGroup::dataSource() const
{
    return _mainTable ? _mainTable->dataSource() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The table tree

void QLTableGroup::setMainTable(QLTable* table)
{
    // The table may be held only by the children array the removal replaces.
    Ref<QLTable> keep(table);
    if (_mainTable) {
        // Holds the outgoing table through its removal, since the children array may own the last
        // reference.
        Ref<QLTable> old(_mainTable);
        _mainTable = nullptr;
        removeChild(old);
    }
    // A nil argument means "choose one": the first top-level table is shown. When there is none
    // either, the group is left without a main table.
    if (!keep) {
        Ref<NSMutableArray> topLevel = tableArrayForTable(nullptr);
        if (topLevel && topLevel->count() > 0)
            keep = Ref<QLTable>(&tableAt(*topLevel, 0));
    }
    if (!keep)
        return;
    // The shown table takes the group's size. A table that already matches in both dimensions
    // skips the deep resize and keeps its inner layout.
    if (keep->width() != width() || keep->height() != height()) {
        keep->setWidthDeep(width());
        keep->setHeightDeep(height());
    }
    // Index 0 is a fixed place: initWithArchiver and copyDeepWithZone both find the main table
    // there.
    insertChildAtIndex(keep, 0);
    _mainTable = keep.get();
}

void QLTableGroup::insertTableIntoList(Ref<QLTable> table, NSMutableArray& list, QLTable* after)
{
    // A nil or unlisted predecessor puts the table at the end. In the list A, B, inserting after A
    // gives index 1 and the order A, new, B.
    NSUInteger index = after ? list.indexOfObjectIdenticalTo(after) : NSNotFound;
    if (index == NSNotFound)
        list.addObject(table);
    else
        list.insertObject(table, index + 1);
    {
        // The placement and display changes are side effects of the insertion, so they stay out of
        // undo. The single entry recorded after this block, once registration is on again, covers
        // the whole step.
        QLUndoRegistrationDisabled undoDisabled;
        table->translateToPoint(NSMakePoint(0, 0));
        table->setOnlyWidthAndHeightStretches();
        // An inserted table becomes the shown one straight away, whichever list it joined.
        setMainTable(table.get());
    }
    ql::recordUndo(*this, groupSelectors().removeTable, {Value::ofObject(table)});
}

void QLTableGroup::addPeerTableAfterTable(Ref<QLTable> table, QLTable* after)
{
    if (!table)
        return;
    // A nil predecessor selects the top-level list, which is created below when the group has no
    // tables yet.
    Ref<NSMutableArray> list = tableArrayForTable(after);
    if (!list) {
        list = NSMutableArray::array();
        _tableDict->setObjectForKey(list, topLevelKey());
    }
    insertTableIntoList(std::move(table), *list, after);
}

void QLTableGroup::addChildTableToTableAfterTable(Ref<QLTable> table, QLTable* parent, QLTable* after)
{
    if (!table)
        return;
    // A nil parent maps to the top-level key, so undoing the removal of a top-level table can use
    // this same method.
    Ref<NSObject> key = keyForTable(parent);
    Ref<NSMutableArray> list = static_ref_cast<NSMutableArray>(_tableDict->objectForKey(key.get()));
    if (!list) {
        list = NSMutableArray::array();
        _tableDict->setObjectForKey(list, key);
    }
    insertTableIntoList(std::move(table), *list, after);
}

QLTable* QLTableGroup::parentOfTable(const QLTable* table) const
{
    for (const NSDictionary::Entry& entry : *_tableDict) {
        // The top-level key is no wrapped table, so it must be skipped before the cast below. Nil
        // therefore means either a top-level table or one that is not listed.
        if (entry.first->isEqual(topLevelKey().get()))
            continue;
        if (static_cast<const NSArray&>(*entry.second).indexOfObjectIdenticalTo(table) != NSNotFound)
            return dynamic_cast<QLTable*>(ql::objectValue(static_cast<const NSValue&>(*entry.first)).get());
    }
    return nullptr;
}

Ref<NSMutableArray> QLTableGroup::tableArrayForTable(const QLTable* table) const
{
    if (!table)
        return static_ref_cast<NSMutableArray>(_tableDict->objectForKey(topLevelKey().get()));
    Ref<NSMutableArray> found;
    for (const NSDictionary::Entry& entry : *_tableDict) {
        if (static_cast<const NSArray&>(*entry.second).indexOfObjectIdenticalTo(table) != NSNotFound)
            found = static_ref_cast<NSMutableArray>(entry.second);
    }
    return found;
}

Ref<NSMutableArray> QLTableGroup::detailTablesOfTable(const QLTable& table) const
{
    return static_ref_cast<NSMutableArray>(_tableDict->objectForKey(keyForTable(&table).get()));
}

void QLTableGroup::removeTable(Ref<QLTable> table)
{
    if (!table)
        return;
    Ref<NSMutableArray> list = tableArrayForTable(table.get());
    if (!list)
        return;
    QLTable* parent = parentOfTable(table.get());
    // The last top-level table stays, so removal cannot empty the group. A detail table may be the
    // last of its list, because its parent can be shown instead.
    if (!parent && list->count() == 1)
        return;
    ql::recordUndo(*this, groupSelectors().addChildTableToTableAfterTable,
               {Value::ofObject(table), Value::ofObject(Ref<NSObject>(parent)), Value::ofObject(nullptr)});
    if (Ref<NSMutableArray> details = detailTablesOfTable(*table)) {
        // The recursive calls take entries out of the details list itself, so the loop runs over a
        // snapshot.
        Ref<NSArray> snapshot = NSArray::arrayWithArray(*details);
        for (const Ref<NSObject>& detail : *snapshot)
            removeTable(static_ref_cast<QLTable>(detail));
        // removeTableFromList drops an emptied list only when the removed table was the shown one,
        // so the entry is cleared here for the other cases. Otherwise a key wrapping the removed
        // table would remain.
        _tableDict->removeObjectForKey(keyForTable(table.get()).get());
    }
    removeTableFromList(*table, *list, parent);
}

void QLTableGroup::removeTableFromList(QLTable& table, NSMutableArray& list, QLTable* parent)
{
    // The list may hold the last reference, and the table's address is still compared after it has
    // been taken out.
    Ref<QLTable> keep(&table);
    NSUInteger index = list.indexOfObjectIdenticalTo(&table);
    if (index == NSNotFound)
        return;
    list.removeObjectAtIndex(index);
    if (_mainTable != &table)
        return;
    QLUndoRegistrationDisabled undoDisabled;
    // With no sibling left, the empty list is dropped and the display moves up to the parent.
    if (list.count() == 0) {
        _tableDict->removeObjectForKey(keyForTable(parent).get());
        setMainTable(parent);
        return;
    }
    // Shows the next sibling, or the new last one when the end was removed. From A, B, C, removing
    // B leaves index 1 at C, while removing C gives index 2 of 2 and falls back to B.
    setMainTable(&tableAt(list, index < list.count() ? index : list.count() - 1));
}

// ---------------------------------------------------------------------------------------------
// Copies and archiving

Ref<NSObject> QLTableGroup::copyDeepWithZone() const
{
    Ref<QLTableGroup> copy = static_ref_cast<QLTableGroup>(QLShape::copyDeepWithZone());
    // Maps each original to its single copy. A table can appear in a list and inside a key, and
    // both must lead to the same new object. The base copy has already duplicated the main table
    // as child 0, so that pair is entered first to avoid a second duplicate.
    std::unordered_map<const NSObject*, Ref<NSObject>> copies;
    if (_mainTable && copy->childCount() > 0)
        copies.emplace(_mainTable, Ref<NSObject>(&copy->childAtIndex(0)));
    auto copied = [&copies](const Ref<NSObject>& table) {
        auto known = copies.find(table.get());
        if (known != copies.end())
            return known->second;
        Ref<NSObject> made = ql::copyDeep(*table);
        copies.emplace(table.get(), made);
        return made;
    };
    Ref<NSMutableDictionary> tables = NSMutableDictionary::dictionaryWithCapacity(_tableDict->count());
    for (const NSDictionary::Entry& entry : *_tableDict) {
        Ref<NSMutableArray> list = NSMutableArray::array();
        for (const Ref<NSObject>& table : static_cast<const NSArray&>(*entry.second))
            list->addObject(copied(table));
        // Keys wrap the original tables and have to be rebuilt around the copies, or detail
        // lookups in the new group would find nothing.
        Ref<NSObject> key = entry.first->isEqual(topLevelKey().get())
            ? entry.first
            : ql::valueWithObject(copied(ql::objectValue(static_cast<const NSValue&>(*entry.first))));
        tables->setObjectForKey(list, key);
    }
    copy->_tableDict = tables;
    // The button was duplicated with the children, so its copy is taken from the same position. A
    // button that is not a child leaves the copy without one.
    NSUInteger buttonIndex = _tableGroupButton ? children()->indexOfObjectIdenticalTo(_tableGroupButton.get()) : NSNotFound;
    copy->_tableGroupButton = buttonIndex != NSNotFound && buttonIndex < copy->childCount()
        ? Ref<QLShape>(&copy->childAtIndex(buttonIndex))
        : nullptr;
    copy->_mainTable = _mainTable ? static_cast<QLTable*>(copied(Ref<NSObject>(_mainTable)).get()) : nullptr;
    return copy;
}

namespace {

// Takes the button out of the group's children for its lifetime and puts it back where it was,
// even when writing fails.
class ButtonSetAside {
public:
    ButtonSetAside(QLShape& group, const Ref<QLShape>& button)
        : _group(group)
        , _button(button)
        , _index(button ? group.children()->indexOfObjectIdenticalTo(button.get()) : NSNotFound)
    {
        // NSNotFound covers both a missing button and one that is not a child, and the destructor
        // uses the same test to know there is nothing to put back.
        if (_index == NSNotFound)
            return;
        QLUndoRegistrationDisabled undoDisabled;
        _group.removeChild(_button);
    }
    ~ButtonSetAside()
    {
        if (_index == NSNotFound)
            return;
        QLUndoRegistrationDisabled undoDisabled;
        // The position is capped at the current child count, so the insertion stays in range even
        // if the group has fewer children by then.
        _group.insertChildAtIndex(_button, static_cast<int>(std::min<NSUInteger>(_index, _group.childCount())));
    }
    // A copy would insert the button a second time when it is destroyed.
    ButtonSetAside(const ButtonSetAside&) = delete;
    ButtonSetAside& operator=(const ButtonSetAside&) = delete;

private:
    QLShape& _group;
    Ref<QLShape> _button;
    NSUInteger _index;
};

} // namespace

void QLTableGroup::writeToArchiver(QLArchiver& archiver)
{
    {
        // The inner scope ends right after the base class has written the children, so the button
        // is back before the table dictionary is written.
        ButtonSetAside setAside(*this, _tableGroupButton);
        QLShape::writeToArchiver(archiver);
    }
    // In the file the group's own list is keyed by the group itself.
    Ref<NSMutableDictionary> tables = NSMutableDictionary::dictionaryWithCapacity(_tableDict->count());
    for (const NSDictionary::Entry& entry : *_tableDict) {
        Ref<NSObject> key = entry.first->isEqual(topLevelKey().get()) ? ql::valueWithObject(Ref<NSObject>(this)) : entry.first;
        tables->setObjectForKey(entry.second, key);
    }
    archiver.writeObjectWithName(tables.get(), "TableDict");
}

void QLTableGroup::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    _tableDict = NSMutableDictionary::dictionary();
    if (auto stored = archiver.readObjectWithName<NSDictionary>("TableDict")) {
        // Lists of tables under a value wrapping a table are detail lists; the one under a value
        // wrapping anything else (the group itself) is the top-level list.
        for (const NSDictionary::Entry& entry : *stored) {
            auto* key = dynamic_cast<NSValue*>(entry.first.get());
            auto* list = dynamic_cast<NSArray*>(entry.second.get());
            // "@" is the type encoding for an object. Values of another type cannot be unwrapped
            // as a table or group, so their entries are skipped along with malformed ones.
            if (!key || !list || std::string_view(key->objCType()) != "@")
                continue;
            Ref<NSMutableArray> tables = NSMutableArray::array();
            for (const Ref<NSObject>& table : *list) {
                if (dynamic_cast<QLTable*>(table.get()))
                    tables->addObject(table);
            }
            Ref<NSObject> wrapped = ql::objectValue(*key);
            bool detailList = dynamic_cast<QLTable*>(wrapped.get()) != nullptr;
            // Reverses the key change made on writing: the value wrapping the group becomes the
            // in-memory top-level key again, while detail lists keep their stored key.
            _tableDict->setObjectForKey(tables, detailList ? entry.first : topLevelKey());
        }
    }
    // Runs as soon as the tree is complete, so loading stops before a main table is picked from a
    // looping group.
    refuseDetailCycles(archiver);
    _mainTable = childCount() > 0 ? dynamic_cast<QLTable*>(&childAtIndex(0)) : nullptr;
    static const SEL createTableGroupButton("createTableGroupButton");
    // The button is left out when the children are written, so it is made anew here, provided the
    // class has a method of that name.
    if (respondsToSelector(createTableGroupButton))
        performSelector(createTableGroupButton);
}

void QLTableGroup::refuseDetailCycles(const QLArchiver& archiver) const
{
    std::vector<const QLTable*> path;
    std::unordered_set<const QLTable*> cleared;
    // From the top-level tables first, so the message names the table the report reaches first.
    std::vector<Ref<NSArray>> lists;
    if (Ref<NSMutableArray> topLevel = tableArrayForTable(nullptr))
        lists.push_back(topLevel);
    // Every list is walked, because a loop such as A and B listing each other may not be reachable
    // from the top level. The top-level list comes round twice, but its tables are already cleared
    // by then.
    for (const NSDictionary::Entry& entry : *_tableDict)
        lists.push_back(static_ref_cast<NSArray>(entry.second));
    for (const Ref<NSArray>& list : lists) {
        for (const Ref<NSObject>& table : *list) {
            // The path and the cleared set are shared by all the walks. A walk that finds no loop
            // leaves the path empty for the next, and one that finds a loop ends in the exception.
            const QLTable* looped = tableInDetailCycle(*_tableDict, static_cast<const QLTable&>(*table), path, cleared);
            if (!looped)
                continue;
            Ref<NSString> name = looped->name();
            NSException::raiseFormat(NSGenericException, "Archive %@: table group lists table \"%@\" among its own detail tables",
                                     archiver.filename() ? archiver.filename() : NSString::stringWithUTF8String("(data)"),
                                     name && name->length() ? name : NSString::stringWithUTF8String("(unnamed)"));
        }
    }
}

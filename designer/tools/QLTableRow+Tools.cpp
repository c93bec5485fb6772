/*
 * Keeps the columns of a table row side by side and as wide together as the row, and gives rows
 * their menu, marks and answers in the editor. arrangeWithShape is the centre: it orders the
 * columns, scales them or lets a neighbour absorb a resize, places them and copies the result to
 * the row's other versions. After a resize it can pass the structure on to further rows of the
 * table. Its own changes can come back as bounds notices, so the rows at work are kept in a shared
 * list that rowBoundsChangedForShape consults.
 */
#include "designer/tools/QLTableRow+Tools.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/GraphicsStateScope.h"
#include "designer/editor/QLShape+PostScript.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLShape+Structuring.h"
#include "designer/tools/QLSplitShape+Tools.h"
#include "designer/tools/QLTableRowTool.h"

#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSMenu.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ql {

namespace {

// The versions the menu offers to add; filling picks them by position and for continuation pages.
constexpr const char* s_standardVersion = "Standard";
constexpr const char* s_addableVersions[] = {"First Only", "Reprint", "Alternate"};

// Rows whose columns are being laid out here: the changes this makes to their columns are not
// the user's resizing. Single-threaded by design.
std::vector<const QLTableRow*>& rowsBeingArranged()
{
    static std::vector<const QLTableRow*> rows;
    return rows;
}

// The row counts as unstructured for its lifetime, as far as its columns' changes go.
class StructureSuspended {
public:
    // Keeps only a reference, so the row must outlive this object. The functions below declare
    // their keep before it, and it is therefore destroyed first.
    explicit StructureSuspended(const QLTableRow& row) : _row(row) { rowsBeingArranged().push_back(&row); }
    ~StructureSuspended()
    {
        std::vector<const QLTableRow*>& rows = rowsBeingArranged();
        // Takes out one entry, so a row suspended twice stays suspended until the outer scope ends
        // too.
        rows.erase(std::find(rows.begin(), rows.end(), &_row));
    }
    StructureSuspended(const StructureSuspended&) = delete;
    StructureSuspended& operator=(const StructureSuspended&) = delete;

private:
    const QLTableRow& _row;
};

bool laysOutColumns(const QLTableRow& row)
{
    const std::vector<const QLTableRow*>& rows = rowsBeingArranged();
    return row.structured() && std::find(rows.begin(), rows.end(), &row) == rows.end();
}

std::vector<QLShape*> columnsByMidX(const NSArray& children)
{
    std::vector<QLShape*> columns;
    for (QLShape& child : QLShape::shapesIn(children))
        columns.push_back(&child);
    // Middles are compared because a resize makes neighbours overlap: a first column grown to
    // 0–150 beside one at 100–200 has its middle at 75 against 150 and stays first. Columns with
    // equal middles keep their order as children.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const QLShape* a, const QLShape* b) { return a->midXInParentCoords() < b->midXInParentCoords(); });
    return columns;
}

float totalWidth(const std::vector<QLShape*>& columns)
{
    float total = 0;
    // Widths can be negative, so their sizes are added up; the same holds wherever widths are read
    // below.
    for (const QLShape* column : columns)
        total += std::fabs(column->width());
    return total;
}

// Every column scaled so that together they are as wide as the row; columns of no width at all
// share the row equally.
void fillRow(const std::vector<QLShape*>& columns, float rowWidth, float total)
{
    for (QLShape* column : columns) {
        // Columns of 100 and 50 in a row of 300 become 200 and 100; three columns without width
        // become 100 each. The total was measured before the loop and must not be taken again
        // while widths change.
        float width = total > 0 ? std::fabs(column->width()) * rowWidth / total : rowWidth / static_cast<float>(columns.size());
        column->setWidthDeep(width);
    }
}

// The column that takes the difference when the column at the index was resized: the next one
// when the first column or a right edge moved, else the previous one; none for a single column.
QLShape* neighbourOfColumn(const std::vector<QLShape*>& columns, std::size_t index)
{
    bool hasNext = index + 1 < columns.size();
    // With columns at 0–100, 100–200 and 200–300, dragging the middle one to 100–230 leaves its
    // right edge off the next one's left edge, so the next gives way. Dragged to 80–200, the right
    // edges still meet and the previous one gives way. The small tolerance absorbs rounding.
    bool rightEdgeMoved =
        hasNext && std::fabs(columns[index]->maxXInParentCoords() - columns[index + 1]->minXInParentCoords()) > 0.00001f;
    if (hasNext && (index == 0 || rightEdgeMoved))
        return columns[index + 1];
    return index > 0 ? columns[index - 1] : nullptr;
}

void giveDifferenceToNeighbour(const std::vector<QLShape*>& columns, std::size_t index, float rowWidth, float total)
{
    QLShape& resized = *columns[index];
    float resizedWidth = std::fabs(resized.width());
    QLShape* neighbour = neighbourOfColumn(columns, index);
    // There is no neighbour only when the column is alone; the sum then comes to the row's width,
    // which undoes the resize.
    if (!neighbour) {
        resized.setWidthDeep(resizedWidth + rowWidth - total);
        return;
    }
    // In a row of 300, columns of 100, 130 and 100 total 330, so a neighbour of 100 shrinks to 70.
    float newWidth = std::fabs(neighbour->width()) + rowWidth - total;
    // A neighbour that would end 5 below the minimum gets the minimum, and the resized column
    // gives back those 5, so the sum still matches the row.
    if (newWidth < minimumColumnWidth) {
        neighbour->setWidthDeep(minimumColumnWidth);
        resized.setWidthDeep(resizedWidth - (minimumColumnWidth - newWidth));
    } else if (resizedWidth < minimumColumnWidth) {
        // The other way round: the resized column is raised to the minimum and the neighbour pays
        // for it.
        resized.setWidthDeep(minimumColumnWidth);
        neighbour->setWidthDeep(newWidth - (minimumColumnWidth - resizedWidth));
    } else {
        neighbour->setWidthDeep(newWidth);
    }
}

// Side by side from the row's left edge, each as high as the row and stretching with it.
void placeColumns(const QLTableRow& row, const std::vector<QLShape*>& columns)
{
    float x = row.minX();
    float height = std::fabs(row.height());
    for (QLShape* column : columns) {
        float width = std::fabs(column->width());
        // The translation is the column's centre: from a left edge of 0, widths of 200 and 100
        // give centres at 100 and 250.
        column->setTranslationX(x + width / 2);
        column->setHeightDeep(height);
        column->setTranslationY(0);
        column->setEverythingStretches();
        x += width;
    }
}

void syncAlternates(QLTableRow& row)
{
    if (!row.alternates())
        return;
    // The stored versions take on the shown row's columns, so switching versions keeps the same
    // layout.
    Ref<NSArray> alternates = row.alternates()->allValues();
    for (QLShape& alternate : QLShape::shapesIn(*alternates))
        syncStructureWithShape(alternate, row);
}

bool acceptsChildren(QLTableRow& row)
{
    return !row.structured();
}

bool childrenSuperSelectImmediately(QLTableRow& row)
{
    return row.structured();
}

bool yes(QLTableRow&)
{
    return true;
}

int noHandles(QLTableRow&)
{
    return 0;
}

// A new cell grows with its contents when the report fills it; one that undo or redo puts
// back keeps the setting it had.
void rowWillInsertChild(QLTableRow&, QLShape* child)
{
    QLUndoManager* manager = QLUndoManager::processUndoManager();
    if (child && !(manager && manager->undoingOrRedoing()))
        child->setHeightSizesToFit(true);
}

// A column of a structured row that the user resized: the others make room.
void rowBoundsChangedForShape(QLTableRow& row, QLShape* shape)
{
    // Bounds changes made while the row is being arranged stop here; otherwise each column placed
    // would start another arrangement.
    if (!shape || shape == &row || !laysOutColumns(row))
        return;
    DrawView* view = DrawView::mainDrawView();
    // Only the shape selected in the main view counts as resized by the user; changes that code
    // makes to other shapes are let through without rearranging.
    if (!view || view->selectedOrSuperSelectedShape() != shape)
        return;
    arrangeWithShape(row, shape);
}

bool isSelectedOrSuperSelected(const QLShape& shape, const DrawView& view)
{
    return view.isShapeSelected(shape) || view.superSelectedShapes()->indexOfObjectIdenticalTo(&shape) != NSNotFound;
}

void drawColumnSeparators(const QLTableRow& row)
{
    std::vector<QLShape*> columns = childrenFromLeftToRight(row);
    NSRect bounds = row.bounds();
    GraphicsStateScope saved;
    PSsetgray(NSDarkGray);
    PSsetlinewidth(1);
    PSnewpath();
    // Lines go between columns, so three columns get two. Adding to the index, rather than
    // subtracting from the size, keeps an empty list from wrapping around.
    for (std::size_t index = 0; index + 1 < columns.size(); ++index) {
        float x = columns[index]->maxXInParentCoords();
        PSmoveto(x, NSMinY(bounds));
        PSlineto(x, NSMaxY(bounds));
    }
    PSstroke();
}

// The row marks itself: columns apart, a red frame while selected, its cells kept inside.
void drawTableRowInView(QLShape& shape, DrawView& view)
{
    auto& row = static_cast<QLTableRow&>(shape);
    // The shape comes first so that separators and frame lie on top of the cells.
    drawShapeInView(row, view);
    if (row.structured() && row.childCount() > 0)
        drawColumnSeparators(row);
    if (!isSelectedOrSuperSelected(row, view))
        return;
    NSRect bounds = row.bounds();
    GraphicsStateScope saved;
    NSColor::colorWithDeviceRedGreenBlueAlpha(1, 0, 0, 1)->set();
    // For bounds of 100 by 20 at the origin the frame runs from 2 to 98 across and from 1 to 18
    // up.
    frameRectWithHairline(NSMakeRect(NSMinX(bounds) + 2, NSMinY(bounds) + 1, NSWidth(bounds) - 4, NSHeight(bounds) - 3));
}

void addItem(NSMenu& menu, const NSString& title, const char* action)
{
    Ref<NSMenuItem> item = NSMenuItem::itemWithTitle(title, SEL(action), *NSString::string());
    item->setTarget(QLTableRowTool::sharedInstance().get());
    menu.addItem(item);
}

// The stored versions and the one shown, in order, the standard one first.
std::vector<Ref<NSString>> versionsOfRow(const QLTableRow& row)
{
    std::vector<Ref<NSString>> versions;
    if (row.alternates()) {
        for (const NSDictionary::Entry& entry : *row.alternates())
            versions.push_back(static_ref_cast<NSString>(entry.first));
    }
    const Ref<NSString>& current = row.tableRowVersion();
    auto same = [](const Ref<NSString>& version) {
        return [&version](const Ref<NSString>& other) { return other->isEqualToString(version.get()); };
    };
    // The version shown may be among the stored ones already; it is added only if it is missing,
    // so no title appears twice.
    if (current && std::none_of(versions.begin(), versions.end(), same(current)))
        versions.push_back(current);
    std::sort(versions.begin(), versions.end(),
              [](const Ref<NSString>& a, const Ref<NSString>& b) { return a->compare(*b) == NSOrderedAscending; });
    auto standard = std::find_if(versions.begin(), versions.end(),
                                 [](const Ref<NSString>& version) { return version->isEqualToString(s_standardVersion); });
    // The rotation moves one entry and keeps the rest sorted: Alternate, First Only, Standard
    // becomes Standard, Alternate, First Only.
    if (standard != versions.end())
        std::rotate(versions.begin(), standard, standard + 1);
    return versions;
}

} // namespace

void registerTableRowToolMethods()
{
    Class* row = QLTableRow::staticClass();
    row->addMethod("acceptsChildren", &acceptsChildren);
    row->addMethod("childrenSuperSelectImmediately", &childrenSuperSelectImmediately);
    row->addMethod("superSelectable", &yes);
    // Rows are resized by their bars: no handles, and so no handle marks when selected.
    row->addMethod("handleCount", &noHandles);
    row->addMethod("menuForEvent:inView:", &tableRowMenuForEventInView);
    row->addMethod("postBoundsChangedNotificationForShape:", &rowBoundsChangedForShape);
    row->addMethod("setNumberOfColumns:", &setNumberOfColumns);
    row->addMethod("willInsertChild:", &rowWillInsertChild);
    registerShapeDrawer(*row, &drawTableRowInView);
    registerClipsChildren(*row);
}

Ref<NSMenu> tableRowMenuForEventInView(QLTableRow& row, NSEvent*, DrawView*)
{
    const Ref<NSString>& current = row.tableRowVersion();
    Ref<NSMenu> menu = NSMenu::menuWithTitle(current ? *current : *NSString::string());
    for (const Ref<NSString>& version : versionsOfRow(row))
        addItem(*menu, *version, "setVersionFromContextMenu:");
    Ref<NSMenuItem> separator = NSMenuItem::separatorItem();
    separator->setTitle(*NSString::stringWithUTF8String("-"));
    menu->addItem(separator);
    addItem(*menu, *NSString::stringWithUTF8String("Remove"), "removeCurrentTableRowVersion:");
    for (const char* version : s_addableVersions) {
        // Versions the row already has are not offered again, while the custom item below is there
        // each time.
        if (!row.hasVersion(*NSString::stringWithUTF8String(version)))
            addItem(*menu, *NSString::stringWithUTF8String(std::string("Add ") + version), "addTableRowVersionFromPopUpButton:");
    }
    addItem(*menu, *NSString::stringWithUTF8String("Add Custom..."), "addTableRowVersionFromPopUpButton:");
    return menu;
}

QLTableRow* parentTableRow(const QLTableRow& row)
{
    QLShape* table = row.parent();
    if (!table)
        return nullptr;
    Ref<NSArray> children = table->children();
    std::vector<QLShape*> rows;
    for (QLShape& child : QLShape::shapesIn(*children))
        rows.push_back(&child);
    // Rows are ordered by their top edges, and the answer is the next one up: with edges at 20, 50
    // and 80, the row at 50 gets the one at 80. The topmost row gets nil, and so does a row whose
    // next neighbour is not a table row.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QLShape* a, const QLShape* b) { return a->maxYInParentCoords() < b->maxYInParentCoords(); });
    auto found = std::find(rows.begin(), rows.end(), &row);
    if (found == rows.end() || found + 1 == rows.end())
        return nullptr;
    return dynamic_cast<QLTableRow*>(*(found + 1));
}

void arrange(QLTableRow& row)
{
    arrangeWithShape(row, nullptr);
}

void arrangeWithShape(QLTableRow& row, QLShape* shape)
{
    Ref<QLTableRow> keep(&row);
    // Held for the whole arrangement, since columns are plain pointers to these children.
    Ref<NSArray> children = row.children();
    std::vector<QLShape*> columns = columnsByMidX(*children);
    if (columns.empty())
        return;
    // Nil or a shape that is not a direct child is not found, and then all columns are scaled to
    // fit instead.
    auto resized = std::find(columns.begin(), columns.end(), shape);
    {
        StructureSuspended suspended(row);
        float rowWidth = std::fabs(row.width());
        float total = totalWidth(columns);
        if (resized == columns.end())
            fillRow(columns, rowWidth, total);
        else
            giveDifferenceToNeighbour(columns, static_cast<std::size_t>(resized - columns.begin()), rowWidth, total);
        placeColumns(row, columns);
        syncAlternates(row);
    }
    // Only a resized column is passed on, and only by a row that asks for it; plain scaling stays
    // within this row.
    if (resized == columns.end() || !row.syncStructureWithParent())
        return;
    if (QLTableRow* above = parentTableRow(row))
        syncTableRowStructureWithShape(*above, row);
}

void syncTableRowStructureWithShape(QLTableRow& row, QLShape& shape)
{
    Ref<QLTableRow> keep(&row);
    {
        StructureSuspended suspended(row);
        syncStructureWithShape(row, shape);
    }
    // The change climbs row by row and ends at the top, at a neighbour that is not a table row, or
    // at a row that does not share its structure.
    if (!row.syncStructureWithParent())
        return;
    if (QLTableRow* above = parentTableRow(row))
        syncTableRowStructureWithShape(*above, row);
}

void setNumberOfColumns(QLTableRow& row, int count)
{
    Ref<QLTableRow> keep(&row);
    {
        StructureSuspended suspended(row);
        // Zero and negative counts become 1, so a row is never left without a column.
        std::size_t wanted = static_cast<std::size_t>(std::max(count, 1));
        Ref<NSArray> children = row.children();
        std::vector<QLShape*> columns = childrenFromLeftToRight(row);
        // New columns get the average width, cut to a whole number: 100 and 101 give 100. With no
        // columns, or an average below 1, they get a quarter of the row.
        int average = columns.empty() ? 0 : static_cast<int>(totalWidth(columns) / static_cast<float>(columns.size()));
        float width = average != 0 ? static_cast<float>(average) : std::fabs(row.width()) / 4;
        for (std::size_t added = columns.size(); added < wanted; ++added) {
            Ref<QLText> text = make<QLText>();
            // Far to the right, so that sorting by middles puts new columns after the present
            // ones.
            text->setTranslationX(10000);
            text->setWidth(width);
            row.addChild(text);
        }
        // Columns run from left to right, so the surplus goes from the right end.
        for (std::size_t index = wanted; index < columns.size(); ++index)
            row.removeChild(Ref<QLShape>(columns[index]));
    }
    row.setStructured(true);
    // Brings the sum back to the row's width: a fourth column of 100 beside three in a row of 300
    // makes 400, scaled to 75 each.
    arrange(row);
}

EveryUndoStepKept::EveryUndoStepKept()
{
    if (QLUndoManager* manager = QLUndoManager::processUndoManager()) {
        // The earlier setting is remembered for the destructor, so nested uses restore it in turn.
        _wasAllowed = manager->allowDuplicates();
        manager->setAllowDuplicates(true);
    }
}

EveryUndoStepKept::~EveryUndoStepKept()
{
    if (QLUndoManager* manager = QLUndoManager::processUndoManager())
        manager->setAllowDuplicates(_wasAllowed);
}

} // namespace ql

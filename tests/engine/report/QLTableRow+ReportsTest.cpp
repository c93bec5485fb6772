/*
 * Fills a table row in a version picked by name, then checks what is printed and what the row
 * looks like afterwards. rowWithVersions() builds a row that shows "Standard" and stores
 * "Reprint", and filledText() reads the first text back out of a filled copy. Filling must not
 * leave the row in another version, so the tests also compare its children, height and parent
 * links with the state before, even when filling raises.
 */
#include "engine/model/QLTableRow.h"

#include "engine/model/QLChangeRecording.h"
#include "tests/engine/report/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace {

// A shape whose filled copy raises, as a failing data accessor would.
class FailingShape : public QLShape {
    QL_OBJECT(FailingShape, QLShape)
protected:
    FailingShape() = default;
    FailingShape(const FailingShape&) = default;

public:
    Ref<QLShape> filledCopy() override { NSException::raise(NSGenericException, "filling failed"); }
};

Ref<QLShape> contentWithText(const std::string& text, float height)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setWidth(100);
    shape->setHeight(height);
    shape->setChildren(NSArray::arrayWithObject(textWithString(text, NSMakeRect(-50, -5, 100, 10))));
    return shape;
}

Ref<QLTableRow> rowWithVersions()
{
    // The versions differ in text and in height, 10 against 12, so a test can tell from either
    // which one it got. Choosing "Standard" last makes it the version shown at the start.
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setWidth(100);
    row->setHeight(10);
    row->setChildren(NSArray::arrayWithObject(textWithString("standard", NSMakeRect(-50, -5, 100, 10))));
    row->addTableRowVersionWithShape("Reprint"_ns, contentWithText("again", 12));
    row->setTableRowVersion("Standard"_ns);
    return row;
}

// Counts the changes reported for undo while it is installed.
class CountingUndoRecorder final : public QLUndoRecorder {
public:
    // Construction installs the recorder and destruction puts the previous one back, so its scope
    // must cover just the calls to be counted.
    CountingUndoRecorder() : _previous(ql::undoManager) { ql::undoManager = this; }
    ~CountingUndoRecorder() { ql::undoManager = _previous; }
    QLMessageRecorder* setUndoTarget(NSObject&) override
    {
        // Disabling nests: after two disables it takes two enables to bring the depth back to 0
        // and resume counting.
        if (_disabled == 0)
            ++changes;
        return nullptr;
    }
    void disableUndoRegistration() override { ++_disabled; }
    void enableUndoRegistration() override { --_disabled; }

    int changes = 0;

private:
    QLUndoRecorder* _previous;
    int _disabled = 0;
};

std::string filledText(const QLShape& filled)
{
    return filled.childCount() > 0 ? textOf(filled.childAtIndex(0)) : std::string("(empty)");
}

} // namespace

TEST(QLTableRowReportsTest, FilledCopyIsAPlainShapeOfTheChosenVersion)
{
    Ref<QLTableRow> row = rowWithVersions();
    Ref<QLShape> standard = row->filledCopyWithVersion(*"Standard"_ns);
    EXPECT_TRUE(standard->isMemberOfClass(QLShape::staticClass()));
    EXPECT_EQ("standard", filledText(*standard));
    Ref<QLShape> reprint = row->filledCopyWithVersion(*"Reprint"_ns);
    EXPECT_EQ("again", filledText(*reprint));
    EXPECT_EQ(12, reprint->height());
    // Missing versions print the standard content; the template is left as it was.
    EXPECT_EQ("standard", filledText(*row->filledCopyWithVersion(*"Alternate"_ns)));
    EXPECT_EQ("standard", filledText(*row->filledCopyForObjectAtRow(nullptr, 0)));
    EXPECT_EQ(10, row->height());
    EXPECT_EQ(row.get(), row->childAtIndex(0).parent());
    Ref<QLShape> stored = row->storedVersion(*"Reprint"_ns);
    EXPECT_EQ(stored.get(), stored->childAtIndex(0).parent());
}

TEST(QLTableRowReportsTest, VersionShownForFillingIsPutBackWhenFillingRaises)
{
    Ref<QLTableRow> row = rowWithVersions();
    Ref<QLShape> failing = contentWithText("again", 12);
    failing->addChild(make<FailingShape>());
    row->addTableRowVersionWithShape("Reprint"_ns, failing);
    row->setTableRowVersion("Standard"_ns);
    Ref<NSArray> children = row->children();
    // Installed after the setup, so the versions added above don't count and the 0 expected below
    // speaks for the failed filling alone.
    CountingUndoRecorder undo;
    EXPECT_RAISES(row->filledCopyWithVersion(*"Reprint"_ns), "NSGenericException", "filling failed");
    EXPECT_EQ(children, row->children());
    EXPECT_EQ(10, row->height());
    EXPECT_EQ(row.get(), row->childAtIndex(0).parent());
    // The text and the failing shape: the stored version still has both its children after the
    // exception.
    EXPECT_EQ(2u, row->storedVersion(*"Reprint"_ns)->childCount());
    EXPECT_EQ(0, undo.changes);
}

TEST(QLTableRowReportsTest, RowWithoutAStandardVersionPrintsWhatItShows)
{
    Ref<QLTableRow> row = rowWithVersions();
    row->setTableRowVersion("Reprint"_ns);
    row->removeTableRowVersion("Standard"_ns);
    // Neither this name nor "Standard" is stored now, so there is no standard content to fall back
    // on and the shown "Reprint" content is printed.
    EXPECT_EQ("again", filledText(*row->filledCopyWithVersion(*"First Only"_ns)));
    EXPECT_EQ("again", filledText(*row->filledCopyWithVersion(*"Standard"_ns)));
}

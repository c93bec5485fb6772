// Drops on the editing view, sent as Qt drag events with MIME data: pictures, colours, templates,
// substitution tags and dragged shapes; what cannot be read is named in an alert and changes
// nothing.
#include "tests/designer/editor/EditorFixture.h"

#include "tests/support/ImageFixtures.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLRptShape.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSPanels.h"

#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <fstream>

namespace {

Ref<NSString> str(const std::string& text)
{
    return NSString::stringWithUTF8String(text);
}

// The Qt widget that shows the window's content.
QWidget* canvasOf(const NSWindow& window)
{
    // Finds the widget by the start of its title, so text after the window's own title does no
    // harm. The first visible match wins, which means two windows with the same title cannot be
    // told apart. A widget without children counts as the canvas itself, and no match gives null.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle().startsWith(QString::fromStdString(window.title()->UTF8String()))) {
            QList<QWidget*> children = widget->findChildren<QWidget*>();
            return children.isEmpty() ? widget : children.front();
        }
    }
    return nullptr;
}

// Drags the data over the view and drops it at the point (view coordinates, y up).
bool dropOn(DrawView& view, QMimeData& data, NSPoint point)
{
    QWidget* canvas = canvasOf(*view.window());
    if (!canvas)
        return false;
    // Two steps lead to Qt's coordinates: from the view to the window, then a flip, because Qt
    // counts y downwards. On a canvas 800 high, a y of 640 becomes 160.
    NSPoint base = view.convertPointToView(point, nullptr);
    QPointF position(base.x, canvas->height() - base.y);
    // A drop follows only an accepted enter event, as in a real drag. sendEvent returns after the
    // event has been handled, so the page and the alerts can be checked as soon as this function
    // returns.
    QDragEnterEvent enter(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    return drop.isAccepted();
}

// Each test drops MIME data on a page of 612 by 792 that holds a single rectangle, then checks the
// page's children, the selection, the undo title and the alerts. The rectangle covers x 100 to 200
// and y 600 to 680, so a drop at (150, 640) hits it, while (300, 300) and (400, 200) hit the bare
// page. Answers to alerts are prepared before the drop that raises them.
class DrawViewDragTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        document = make<QLDocumentInfo>();
        page = QLShape::shape();
        page->setBounds(NSMakeRect(0, 0, 612, 792));
        // The page and its rectangle are put together directly on the model, before the view
        // exists, so the tests start with one child and nothing to undo.
        document->pages()->addObject(page);
        rect = make<QLRect>();
        rect->setBoundsInParentCoords(NSMakeRect(100, 600, 100, 80));
        page->addChild(rect);
        view = viewShowing(document);
        ql::undoManager = view->undoManager().get();
    }

    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        std::string path = folder() + "/" + name;
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the path is handed out. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string tiff(unsigned width, unsigned height)
    {
        TIFFFixturePage tiffPage;
        tiffPage.width = width;
        tiffPage.height = height;
        // One byte for each pixel, so 30 by 20 takes 600 bytes. The file name is fixed, so a
        // second call in the same test overwrites the first picture.
        tiffPage.pixels = std::string(width * height, '\x80');
        return writeFile("logo.tiff", tiffFile({tiffPage}));
    }

    // The caller owns the data and has to keep it until the drop is over. A temporary inside the
    // call to dropOn lives just long enough.
    static std::unique_ptr<QMimeData> files(const std::vector<std::string>& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data->setUrls(urls);
        return data;
    }

    static std::unique_ptr<QMimeData> tagged(const std::string& tag)
    {
        auto data = std::make_unique<QMimeData>();
        // The tag's bytes go in as they are, under the application's own type and not as plain
        // text.
        data->setData("application/x-quillora-QuilloraSubstitutionTag", QByteArray::fromStdString(tag));
        return data;
    }

    std::string undoTitle() const
    {
        Ref<NSString> title = view->undoManager()->undoTitle();
        // With nothing to undo the title may be null; an empty string then simply fails the
        // comparison.
        return title ? title->UTF8String() : "";
    }

    Ref<QLDocumentInfo> document;
    Ref<QLShape> page;
    Ref<QLRect> rect;
    Ref<DrawView> view;
};

TEST_F(DrawViewDragTest, APictureOnAShapeBecomesItsTextureAndOnThePageANewImageOfItsSize)
{
    std::string path = tiff(30, 20);
    ASSERT_TRUE(dropOn(*view, *files({path}), NSMakePoint(150, 640)));
    EXPECT_TRUE(rect->drawsFill());
    ASSERT_TRUE(rect->fill()->imageData());
    EXPECT_EQ("logo", rect->fill()->imageData()->name()->UTF8String());
    EXPECT_EQ("Undo Texture Change", undoTitle());
    // The picture went into the rectangle's fill, so the page gains no child.
    EXPECT_EQ(1u, page->children()->count());

    ASSERT_TRUE(dropOn(*view, *files({path}), NSMakePoint(400, 200)));
    ASSERT_EQ(2u, page->children()->count());
    auto* image = dynamic_cast<QLImage*>(page->children()->lastObject().get());
    ASSERT_TRUE(image);
    EXPECT_FLOAT_EQ(30, image->width());
    EXPECT_FLOAT_EQ(20, image->height());
    // The image is centred on the drop: 30 by 20 at (400, 200) covers x 385 to 415 and y 190 to
    // 210, give or take half a unit.
    NSRect placed = image->boundsInParentCoords();
    EXPECT_NEAR(400, NSMidX(placed), 0.5);
    EXPECT_NEAR(200, NSMidY(placed), 0.5);
    EXPECT_EQ(image, view->selectedShape());
    EXPECT_EQ("Undo Add Image", undoTitle());
    // The first undo takes the image off the page and the second removes the texture, the reverse
    // of the order in which they were dropped.
    view->undo(nullptr);
    view->undo(nullptr);
    EXPECT_EQ(1u, page->children()->count());
    EXPECT_FALSE(rect->fill()->imageData());
}

// Dropped files are outside input: one that cannot be read is named and nothing changes.
TEST_F(DrawViewDragTest, AFileThatCannotBeReadIsNamedInAnAlertAndChangesNothing)
{
    std::string damaged = writeFile("broken.tiff", "II*\0garbage that is no picture");
    std::string emptyPackage = folder() + "/Empty.rpt";
    // A package folder with no archive inside.
    std::filesystem::create_directories(emptyPackage);
    std::string hostile = folder() + "/Hostile.rpt";
    std::filesystem::create_directories(hostile);
    // This archive is written in the usual form, but its root names the class NSTask. Reading has
    // to refuse it and end in an alert, as with the other two files.
    std::ofstream(hostile + "/Archive.rpt") << "{Root = {Class = NSTask; LaunchPath = \"/bin/sh\";};}";
    for (const std::string& path : {damaged, emptyPackage, hostile}) {
        panels->answerAlert(NSAlertDefaultReturn);
        // The result of the drop is left open. What counts is that no exception escapes and that
        // nothing changes.
        EXPECT_NO_THROW(dropOn(*view, *files({path}), NSMakePoint(400, 200))) << path;
        ASSERT_FALSE(panels->alerts().empty());
        // Alerts add up over the loop, so the last one belongs to this file, and it has to give
        // the full path.
        EXPECT_NE(std::string::npos, panels->alerts().back().message.find(path)) << panels->alerts().back().message;
        EXPECT_EQ(1u, page->children()->count()) << path;
        EXPECT_FALSE(rect->fill()->imageData());
        // A refused drop must not leave even an empty step on the undo stack.
        EXPECT_FALSE(view->undoManager()->hasUndos()) << path;
    }
}

TEST_F(DrawViewDragTest, ATemplateFileBecomesAnEmbeddedReportOfItsLastPagesSize)
{
    Ref<QLDocumentInfo> embedded = make<QLDocumentInfo>();
    Ref<QLShape> embeddedPage = QLShape::shape();
    embeddedPage->setBounds(NSMakeRect(0, 0, 200, 120));
    embedded->pages()->addObject(embeddedPage);
    std::string path = folder() + "/Header.rpt";
    // The template is written by the engine's own archiver, so the drop reads a real package from
    // disk.
    make<QLArchiver>()->writeObjectToFilePackage(embedded.get(), *str(path));
    ASSERT_TRUE(dropOn(*view, *files({path}), NSMakePoint(300, 300)));
    auto* shape = dynamic_cast<QLRptShape*>(page->children()->lastObject().get());
    ASSERT_TRUE(shape);
    // The shape takes its size from the embedded page, 200 by 120, and not from anything on the
    // page it lands on.
    EXPECT_FLOAT_EQ(200, shape->width());
    EXPECT_FLOAT_EQ(120, shape->height());
    EXPECT_EQ(shape, view->selectedShape());
    // An embedded report shares its undo title with a dropped picture.
    EXPECT_EQ("Undo Add Image", undoTitle());
}

TEST_F(DrawViewDragTest, AColourFillsTheShapeUnderTheDrop)
{
    auto data = std::make_unique<QMimeData>();
    data->setColorData(QColor(255, 0, 0));
    ASSERT_TRUE(dropOn(*view, *data, NSMakePoint(150, 640)));
    EXPECT_TRUE(rect->drawsFill());
    EXPECT_EQ("Undo Color Change", undoTitle());
    ASSERT_TRUE(rect->color());
    // Qt's 255 becomes 1 on the engine's scale from 0 to 1.
    EXPECT_FLOAT_EQ(1, rect->color()->redComponent());
    EXPECT_FLOAT_EQ(0, rect->color()->greenComponent());
    EXPECT_FLOAT_EQ(0, rect->color()->blueComponent());
}

TEST_F(DrawViewDragTest, ATagOnThePageAddsATextAndOnATextOfAStructuredRowIsAppended)
{
    ASSERT_TRUE(dropOn(*view, *tagged("@customer.name@"), NSMakePoint(300, 300)));
    auto* added = dynamic_cast<QLText*>(page->children()->lastObject().get());
    ASSERT_TRUE(added);
    EXPECT_EQ("@customer.name@", added->attributedString()->string()->UTF8String());
    EXPECT_EQ(added, view->selectedShape());
    EXPECT_EQ("Undo Add Text Tag", undoTitle());

    Ref<QLTableRow> row = make<QLTableRow>();
    // The row covers x 50 to 450 and y 50 to 90 on the page. The drop at (100, 70) is therefore 50
    // into the row, over the text, and the one at (300, 70) is 250 into it, over the box.
    row->setBoundsInParentCoords(NSMakeRect(50, 50, 400, 40));
    page->addChild(row);
    // The cells in the row's own coordinates: a text on the left, a box on the right; as
    // columns they share the row's width.
    NSRect inRow = row->bounds();
    Ref<QLText> cell = make<QLText>();
    cell->setBoundsInParentCoords(NSMakeRect(NSMinX(inRow), NSMinY(inRow), 100, 40));
    cell->setAttributedString(NSAttributedString::attributedStringWithString(*str("Name:")));
    row->addChild(cell);
    Ref<QLRect> box = make<QLRect>();
    box->setBoundsInParentCoords(NSMakeRect(NSMinX(inRow) + 200, NSMinY(inRow), 100, 40));
    row->addChild(box);
    row->setStructured(true);
    // Three by now: the rectangle, the text from the first drop and the row. Neither of the next
    // two drops may add to them.
    NSUInteger count = page->children()->count();
    // The table tools let a click go into a row; here the row is entered by hand.
    view->superSelectShape(row.get());

    ASSERT_TRUE(dropOn(*view, *tagged("@customer.name@"), NSMakePoint(100, 70)));
    // The tag is set off from the existing text by a space, which the drop adds.
    EXPECT_EQ("Name: @customer.name@", cell->attributedString()->string()->UTF8String());
    // Over a box there is no text to append to. In a structured row the drop must not add a cell
    // either, so the row keeps its two children.
    ASSERT_TRUE(dropOn(*view, *tagged("@customer.city@"), NSMakePoint(300, 70)));
    EXPECT_EQ(count, page->children()->count());
    EXPECT_EQ(2u, row->children()->count());
}

TEST_F(DrawViewDragTest, ATagOnAnUnstructuredRowBecomesACellOfTheRow)
{
    Ref<QLTableRow> row = make<QLTableRow>();
    row->setBoundsInParentCoords(NSMakeRect(50, 50, 400, 40));
    page->addChild(row);
    // The row is entered first, so that the drop is meant for the row and not for the page around
    // it.
    view->superSelectShape(row.get());

    ASSERT_TRUE(dropOn(*view, *tagged("@number@"), NSMakePoint(100, 70)));
    // Unlike the structured row above, this one takes a new child for the tag.
    ASSERT_EQ(1u, row->children()->count());
    auto* cell = dynamic_cast<QLText*>(row->children()->objectAtIndex(0).get());
    ASSERT_TRUE(cell);
    EXPECT_EQ("@number@", cell->attributedString()->string()->UTF8String());
    EXPECT_EQ("Undo Add Text Tag", undoTitle());
}

// A tag can come from any program: only a key chain between two "@" is taken.
TEST_F(DrawViewDragTest, ADraggedStringThatIsNoKeyChainIsRefused)
{
    // Each string breaks the rule in its own way: text after the second "@", a third "@", a space
    // inside the key, nothing between the signs, and no sign at all.
    for (const char* notATag : {"@customer.name@ and more", "@a@b@", "@customer name@", "@@", "plain"}) {
        panels->answerAlert(NSAlertDefaultReturn);
        dropOn(*view, *tagged(notATag), NSMakePoint(300, 300));
        EXPECT_EQ(1u, page->children()->count()) << notATag;
    }
    // One alert for each of the five strings, so none was dropped silently.
    EXPECT_EQ(5u, panels->alerts().size());
}

TEST_F(DrawViewDragTest, ADraggedShapeIsAddedAndGarbageUnderItsTypeIsNamedAndIgnored)
{
    Ref<QLRect> dragged = make<QLRect>();
    dragged->setBoundsInParentCoords(NSMakeRect(0, 0, 40, 30));
    Ref<NSData> archive = make<QLArchiver>()->dataForObject(dragged.get());
    auto data = std::make_unique<QMimeData>();
    // The length is passed along, so the archive is copied whole and not cut at a zero byte.
    data->setData("application/x-quillora-DrawPboardType",
                  QByteArray(reinterpret_cast<const char*>(archive->bytes()), static_cast<qsizetype>(archive->length())));
    ASSERT_TRUE(dropOn(*view, *data, NSMakePoint(300, 300)));
    ASSERT_EQ(2u, page->children()->count());
    auto* added = dynamic_cast<QLRect*>(page->children()->lastObject().get());
    ASSERT_TRUE(added);
    // The 40 by 30 shape lands with its lower left corner on the drop point, which puts its middle
    // at 300 + 20 and 300 + 15. A picture, by contrast, is centred on the point.
    EXPECT_NEAR(320, NSMidX(added->boundsInParentCoords()), 0.5);
    EXPECT_NEAR(315, NSMidY(added->boundsInParentCoords()), 0.5);
    EXPECT_EQ("Undo Accept Dragged Shape", undoTitle());

    // The first names the class NSTask, the second cannot be parsed, and the third names a class
    // that is no shape.
    for (const char* garbage : {"{Root = {Class = NSTask;};}", "(unclosed", "{Root = {Class = NSString;};}"}) {
        panels->answerAlert(NSAlertDefaultReturn);
        // Replaces the archive set under the same type, so the drop sees only the garbage.
        data->setData("application/x-quillora-DrawPboardType", garbage);
        EXPECT_NO_THROW(dropOn(*view, *data, NSMakePoint(300, 300)));
        EXPECT_EQ(2u, page->children()->count()) << garbage;
    }
    // Every prepared answer was taken, so each piece of garbage did raise its alert.
    EXPECT_TRUE(panels->allAnswersUsed());
}

} // namespace

// Cut, copy and paste through the general pasteboard (the system clipboard), and the services
// entry points that hand the document's file to another program.
#include "tests/designer/editor/EditorFixture.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLText.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPasteboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

namespace {

Ref<NSString> str(const std::string& text)
{
    return NSString::stringWithUTF8String(text);
}

class DrawViewPasteboardTest : public EditorTest {
protected:
    // Each test starts with one Letter page holding two rectangles, child 0 and child 1, shown in
    // a view whose manager records the changes. The manager is set last, and the test that pastes
    // garbage relies on the history being empty at that point.
    void SetUp() override
    {
        EditorTest::SetUp();
        document = make<QLDocumentInfo>();
        page = QLShape::shape();
        page->setBounds(NSMakeRect(0, 0, 612, 792));
        document->pages()->addObject(page);
        for (NSRect bounds : {NSMakeRect(100, 600, 100, 80), NSMakeRect(300, 600, 50, 50)}) {
            Ref<QLRect> rect = make<QLRect>();
            rect->setBoundsInParentCoords(bounds);
            page->addChild(rect);
        }
        view = viewShowing(document);
        ql::undoManager = view->undoManager().get();
    }

    // Looks the child up afresh at each call, so an index means the page as it is now: after a
    // cut, child 0 is what used to be child 1. The index must be in range, and the cast relies on
    // a page holding nothing but shapes.
    QLShape& child(NSUInteger index) { return static_cast<QLShape&>(*page->children()->objectAtIndex(index)); }

    Ref<QLDocumentInfo> document;
    Ref<QLShape> page;
    Ref<DrawView> view;
};

TEST_F(DrawViewPasteboardTest, CopyPutsTheFileAndAnArchiveOfTheSelectionOnTheClipboard)
{
    // The path serves as a name. The test itself writes no file there, as copy is expected to pass
    // on the saved name and not the file's contents.
    std::string path = folder() + "/Invoice.rpt";
    view->setFilename(str(path));
    view->selectShapes(page->children().get());
    view->copy(nullptr);

    // The clipboard is read through Qt and not through the pasteboard class, so this checks what
    // another program would receive.
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(QList<QUrl> {QUrl::fromLocalFile(QString::fromStdString(path))}, clipboard->urls());
    QByteArray bytes = clipboard->data("application/x-quillora-DrawPboardType");
    Ref<NSObject> read = make<QLArchiver>()->readObjectFromData(*NSData::dataWithBytes(bytes.constData(), bytes.size()));
    // The archive could hold any object, so the type is checked and a wrong one ends the test
    // instead of being used as an array.
    auto* shapes = dynamic_cast<NSArray*>(read.get());
    ASSERT_TRUE(shapes);
    ASSERT_EQ(2u, shapes->count());
    EXPECT_TRUE(dynamic_cast<QLRect*>(shapes->objectAtIndex(0).get()));
    // The anchor is the first of the copied shapes.
    EXPECT_EQ(&child(0), view->anchorShape());

    // Nothing selected in a saved document: only the file, and the anchor stays.
    view->selectShape(nullptr);
    view->copy(nullptr);
    // The whole list of types is compared, so the shape archive left by the earlier copy must be
    // gone as well.
    EXPECT_EQ((std::vector<std::string> {NSFilenamesPboardType}), NSPasteboard::generalPasteboard()->types());
    EXPECT_EQ(&child(0), view->anchorShape());
}

TEST_F(DrawViewPasteboardTest, EachPasteLandsOneMoreStepAway)
{
    view->selectShape(&child(1));
    view->copy(nullptr);
    NSPoint original = NSMakePoint(child(1).translationX(), child(1).translationY());
    view->paste(nullptr);
    view->paste(nullptr);
    // The page had two shapes and each paste appended one, so the copies are children 2 and 3.
    ASSERT_EQ(4u, page->children()->count());
    NSPoint first = NSMakePoint(child(2).translationX(), child(2).translationY());
    NSPoint second = NSMakePoint(child(3).translationX(), child(3).translationY());
    // Without this check a step of zero would pass the two comparisons below.
    EXPECT_NE(original.x, first.x);
    // If the first copy lands some distance d away from the original, the second has to land 2d
    // away, not on top of the first.
    EXPECT_FLOAT_EQ(first.x - original.x, second.x - first.x);
    EXPECT_FLOAT_EQ(first.y - original.y, second.y - first.y);
    EXPECT_EQ(&child(3), view->selectedShape());
    EXPECT_EQ("Undo Paste Shapes", view->undoManager()->undoTitle()->UTF8String());
}

TEST_F(DrawViewPasteboardTest, CutRemovesTheSelectionAndItPastesIntoAnotherWindow)
{
    view->selectShape(&child(0));
    view->cut(nullptr);
    EXPECT_EQ(1u, page->children()->count());
    // The shape that was the anchor has left the page, so the anchor is cleared with it.
    EXPECT_FALSE(view->anchorShape());

    Ref<QLDocumentInfo> other = make<QLDocumentInfo>();
    Ref<QLShape> otherPage = QLShape::shape();
    otherPage->setBounds(NSMakeRect(0, 0, 612, 792));
    other->pages()->addObject(otherPage);
    Ref<DrawView> second = viewShowing(other);
    // The second window is not told that it became main, so its manager is set by hand for the
    // paste to be recorded there.
    ql::undoManager = second->undoManager().get();
    second->paste(nullptr);
    ASSERT_EQ(1u, otherPage->children()->count());
    EXPECT_TRUE(dynamic_cast<QLRect*>(otherPage->children()->objectAtIndex(0).get()));
}

// Another program can put anything on the clipboard under the designer's type.
TEST_F(DrawViewPasteboardTest, PastingWhatIsNoArchiveOfShapesIsNamedAndChangesNothing)
{
    // Three ways to be wrong: a complete archive naming a class that is no shape, a list that
    // breaks off before its end, and a complete archive whose root is plain text.
    for (const char* garbage : {"{Root = {Class = NSTask; LaunchPath = \"/bin/sh\";};}", "(1, 2", "{Root = \"text\";}"}) {
        // The clipboard takes ownership of the data, so it is not deleted here and each round
        // makes a new one.
        auto* data = new QMimeData;
        data->setData("application/x-quillora-DrawPboardType", garbage);
        QApplication::clipboard()->setMimeData(data);
        // One answer is queued per round. That all are used up at the end shows that each of the
        // three was reported.
        panels->answerAlert(NSAlertDefaultReturn);
        EXPECT_NO_THROW(view->paste(nullptr)) << garbage;
        EXPECT_EQ(2u, page->children()->count()) << garbage;
    }
    EXPECT_TRUE(panels->allAnswersUsed());
    // A refused paste must not leave an empty step behind, or Undo would be offered with nothing
    // to undo.
    EXPECT_FALSE(view->undoManager()->hasUndos());
}

TEST_F(DrawViewPasteboardTest, PlainTextPastesAsATextSizedToIt)
{
    // This leaves plain text alone on the clipboard, with no shapes for the paste to prefer.
    QApplication::clipboard()->setText("Total due");
    view->paste(nullptr);
    ASSERT_EQ(3u, page->children()->count());
    auto* text = dynamic_cast<QLText*>(page->children()->lastObject().get());
    ASSERT_TRUE(text);
    EXPECT_EQ("Total due", text->attributedString()->string()->UTF8String());
    // The exact width depends on the font, so the limits are loose. They still rule out an empty
    // box and one as wide as the page.
    EXPECT_GT(text->width(), 20);
    EXPECT_LT(text->width(), 200);
    EXPECT_EQ(3, text->widthGrowthDirection());
    EXPECT_EQ("Undo Paste", view->undoManager()->undoTitle()->UTF8String());
}

// The services entry points write the file name in the one form copy uses.
TEST_F(DrawViewPasteboardTest, TheServicesGetTheSavedFileAsAFileNameList)
{
    // A pasteboard of its own, so the later copy to the general one cannot overwrite what is to be
    // compared with it.
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName("Service");
    // With no file name yet there is nothing to hand over, so the view neither offers itself nor
    // writes.
    EXPECT_FALSE(view->validRequestorForSendTypeReturnType(NSFilenamesPboardType, ""));
    EXPECT_FALSE(view->writeSelectionToPasteboardTypes(*pasteboard, {NSFilenamesPboardType}));
    std::string path = folder() + "/Invoice.rpt";
    view->setFilename(str(path));
    EXPECT_EQ(view.get(), view->validRequestorForSendTypeReturnType(NSFilenamesPboardType, "").get());
    // Having a file is not enough. The view answers for file names and not for plain text.
    EXPECT_FALSE(view->validRequestorForSendTypeReturnType(NSStringPboardType, ""));
    ASSERT_TRUE(view->writeSelectionToPasteboardTypes(*pasteboard, {NSFilenamesPboardType}));
    view->copy(nullptr);
    // Comparing the stored data and not the path shows that both routes encode the name alike.
    EXPECT_TRUE(pasteboard->dataForType(NSFilenamesPboardType)->isEqual(
        NSPasteboard::generalPasteboard()->dataForType(NSFilenamesPboardType).get()));
}

} // namespace

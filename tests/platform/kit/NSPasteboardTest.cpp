/*
 * Checks the named pasteboards and the drag that carries one of them. A pasteboard is looked up by
 * name and must have its types declared before anything can be written; strings and property lists
 * are then stored and read back by type. Pasteboards and the window server are shared by the whole
 * process, so the fixture empties and resets them after each test. The drag test replaces the
 * server's drag handling with a callback, which records the request and reads the pasteboard at
 * that moment.
 */
#include "platform/kit/NSPasteboard.h"

#include "tests/support/TestSupport.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSView.h"
#include "platform/kit/back/WindowServer.h"

namespace {

Ref<NSString> str(const char* text)
{
    return NSString::stringWithUTF8String(text);
}

class NSPasteboardTest : public ::testing::Test {
protected:
    // Runs even when an assertion has ended the test early. Declaring an empty list of types
    // clears a pasteboard. The list must name each pasteboard the tests write to, or contents leak
    // into the next test.
    void TearDown() override
    {
        for (const char* name : {NSGeneralPboard, NSFindPboard, NSDragPboard, "Other"})
            NSPasteboard::pasteboardWithName(name)->declareTypes({});
        // The callback installed by the drag test refers to that test's local variables, so it
        // must not stay in place for later drags.
        WindowServer::sharedServer().setDragSeam({});
    }
};

TEST_F(NSPasteboardTest, EachNameIsOnePasteboardOfItsOwn)
{
    Ref<NSPasteboard> general = NSPasteboard::generalPasteboard();
    // Both lookups must give the very same object, not merely equal contents.
    EXPECT_EQ(general.get(), NSPasteboard::pasteboardWithName(NSGeneralPboard).get());
    EXPECT_EQ(NSGeneralPboard, general->name());
    Ref<NSPasteboard> find = NSPasteboard::pasteboardWithName(NSFindPboard);
    Ref<NSPasteboard> drag = NSPasteboard::pasteboardWithName(NSDragPboard);
    // Writing needs a declared type, so all three are declared before the first string is stored.
    // The strings are read only after all are written, which would show one pasteboard overwriting
    // another.
    for (NSPasteboard* pasteboard : {general.get(), find.get(), drag.get()})
        pasteboard->declareTypes({NSStringPboardType});
    general->setStringForType(*str("copied"), NSStringPboardType);
    find->setStringForType(*str("needle"), NSStringPboardType);
    drag->setStringForType(*str("dragged"), NSStringPboardType);
    EXPECT_EQ("copied", general->stringForType(NSStringPboardType)->UTF8String());
    EXPECT_EQ("needle", find->stringForType(NSStringPboardType)->UTF8String());
    EXPECT_EQ("dragged", drag->stringForType(NSStringPboardType)->UTF8String());
    EXPECT_EQ("needle", NSPasteboard::pasteboardWithName(NSFindPboard)->stringForType(NSStringPboardType)->UTF8String());
    // This relies on the clean-up, since other tests declare types under the same name.
    EXPECT_TRUE(NSPasteboard::pasteboardWithName("Other")->types().empty());
}

TEST_F(NSPasteboardTest, OnlyDeclaredTypesAreWrittenAndDeclaringEmptiesIt)
{
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName("Other");
    pasteboard->declareTypes({"DrawPboardType", NSFilenamesPboardType});
    EXPECT_EQ((std::vector<std::string> {"DrawPboardType", NSFilenamesPboardType}), pasteboard->types());
    // Writing an undeclared type returns false and stores nothing under it.
    EXPECT_FALSE(pasteboard->setStringForType(*str("text"), NSStringPboardType));
    // The string type is asked for first but was not declared, so the answer is the next one that
    // was.
    EXPECT_EQ(NSFilenamesPboardType, pasteboard->availableTypeFromArray({NSStringPboardType, NSFilenamesPboardType}));
    // Declaring a type only promises data. Until something is written, reading it gives null.
    EXPECT_FALSE(pasteboard->dataForType("DrawPboardType"));
    pasteboard->declareTypes({NSStringPboardType});
    // The second declaration replaced the first list instead of adding to it. No match is reported
    // as an empty string, not as null.
    EXPECT_EQ("", pasteboard->availableTypeFromArray({"DrawPboardType", NSFilenamesPboardType}));
}

TEST_F(NSPasteboardTest, FileNamesAreOnePropertyListAndGarbageReadsAsNil)
{
    Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName("Other");
    pasteboard->declareTypes({NSFilenamesPboardType, "DrawPboardType"});
    // The space in the path matters: the stored property list has to keep it inside one string,
    // not split it into two.
    Ref<NSArray> paths = NSArray::arrayWithObject(str("/tmp/a b/Invoice.rpt"));
    ASSERT_TRUE(pasteboard->setPropertyListForType(*paths, NSFilenamesPboardType));
    Ref<NSObject> list = pasteboard->propertyListForType(NSFilenamesPboardType);
    // A property list is returned as a plain NSObject, so the cast also checks that the array came
    // back as an array.
    auto* read = dynamic_cast<NSArray*>(list.get());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(paths.get()));
    // Another program may put anything under a type.
    pasteboard->setStringForType(*str("(unclosed \"x"), "DrawPboardType");
    EXPECT_FALSE(pasteboard->propertyListForType("DrawPboardType"));
}

TEST_F(NSPasteboardTest, ADragGoesThroughTheSeamWithWhatItCarries)
{
    std::vector<WindowServer::DragRequest> drags;
    std::vector<std::string> carried;
    WindowServer::sharedServer().setDragSeam([&](const WindowServer::DragRequest& request) {
        drags.push_back(request);
        // The request holds only the name of the pasteboard. Reading its contents here, during the
        // call, shows that they are already in place when the drag starts.
        carried.push_back(NSPasteboard::pasteboardWithName(request.pasteboardName)->stringForType("Tag")->UTF8String());
        return NSDragOperationGeneric;
    });
    Ref<NSView> view = make<NSView>(NSMakeRect(0, 0, 100, 100));
    Ref<NSImage> image = make<NSImage>(NSMakeSize(30, 12));
    Ref<NSPasteboard> drag = NSPasteboard::pasteboardWithName(NSDragPboard);
    drag->declareTypes({"Tag"});
    drag->setStringForType(*str("customer.address"), "Tag");
    // The value returned by the callback becomes the result of dragImage.
    EXPECT_EQ(NSDragOperationGeneric,
              view->dragImage(*image, NSMakePoint(10, 20), NSMakeSize(5, 0), nullptr, *drag, view.get(), true));
    // The checks below index the first element, so the test must stop here if no drag was
    // recorded.
    ASSERT_EQ(1u, drags.size());
    EXPECT_EQ(view.get(), drags[0].view);
    EXPECT_EQ(image.get(), drags[0].image);
    EXPECT_EQ(NSMakePoint(10, 20), drags[0].imageLocation);
    EXPECT_EQ(NSMakeSize(5, 0), drags[0].offset);
    EXPECT_EQ(NSDragPboard, drags[0].pasteboardName);
    EXPECT_TRUE(drags[0].slideBack);
    EXPECT_EQ("customer.address", carried[0]);
    // Without a seam or a display nothing is dragged.
    WindowServer::sharedServer().setDragSeam({});
    EXPECT_EQ(NSDragOperationNone, view->dragImage(*image, NSZeroPoint, NSZeroSize, nullptr, *drag, nullptr, false));
}

} // namespace

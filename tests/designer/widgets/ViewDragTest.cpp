// The drop dispatch every designer view shares: the types come from the acceptors a view
// answers; files go by extension, other types to "accept" + T + "Data:" or "Pasteboard:".
#include "designer/widgets/NSView+QLViewDrag.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSView.h"

#include <fstream>

namespace {

// Answers some acceptors and notes what each got.
class AcceptingView final : public NSView {
    QL_OBJECT(AcceptingView, NSView)
protected:
    AcceptingView() : NSView(NSMakeRect(0, 0, 100, 100)) {}
    AcceptingView(const AcceptingView&) = delete;

public:
    static void setUpClass(Class& record)
    {
        // The dispatch finds acceptors by selector, so these names decide what the view takes. Foo
        // has the "Data:" form and Bar the "Pasteboard:" form, one for each way of handing over a
        // type.
        record.addMethod("supportedDragTypes", &AcceptingView::supportedDragTypes);
        record.addMethod("acceptFilename:fromDraggingInfo:", &AcceptingView::acceptFilename);
        record.addMethod("acceptPSData:fromDraggingInfo:", &AcceptingView::acceptPSData);
        record.addMethod("acceptRTFData:fromDraggingInfo:", &AcceptingView::acceptRTFData);
        record.addMethod("acceptAsciiString:fromDraggingInfo:", &AcceptingView::acceptAsciiString);
        record.addMethod("acceptFooData:fromDraggingInfo:", &AcceptingView::acceptFooData);
        record.addMethod("acceptBarPasteboard:fromDraggingInfo:", &AcceptingView::acceptBarPasteboard);
    }
    // Starts from the types derived from the standard acceptors and appends the view's own two,
    // which that list lacks. The order is what the first test expects.
    Ref<NSArray> supportedDragTypes()
    {
        Ref<NSMutableArray> types = NSMutableArray::arrayWithArray(*ql::acceptorDragTypes(*this));
        types->addObject(NSString::stringWithUTF8String("Foo"));
        types->addObject(NSString::stringWithUTF8String("Bar"));
        return types;
    }
    void acceptFilename(NSObject* path, NSObject*) { note("file", path); }
    void acceptPSData(NSObject* data, NSObject*) { note("ps", data); }
    void acceptRTFData(NSObject* data, NSObject*) { note("rtf", data); }
    void acceptAsciiString(NSObject* string, NSObject*) { note("string", string); }
    void acceptFooData(NSObject* data, NSObject*) { note("foo", data); }
    void acceptBarPasteboard(NSObject* pasteboard, NSObject*)
    {
        // Notes the kind of the argument instead of its contents: this form must be handed the
        // pasteboard itself, not the bytes on it.
        got.emplace_back("bar", dynamic_cast<NSPasteboard*>(pasteboard) ? "pasteboard" : "?");
    }

    // Acceptor and payload of each call, in the order of the calls.
    std::vector<std::pair<std::string, std::string>> got;

private:
    // Strings and data are both noted as text, so expectations can be written as plain pairs. A
    // payload of another kind is noted as empty text.
    void note(const char* acceptor, NSObject* payload)
    {
        std::string text;
        if (auto* string = dynamic_cast<NSString*>(payload))
            text = string->UTF8String();
        else if (auto* data = dynamic_cast<NSData*>(payload))
            text = std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
        got.emplace_back(acceptor, text);
    }
};

class ViewDragTest : public DesignerTest {
protected:
    // Puts the contents on the drag pasteboard, in the given order, and runs the final step of a
    // drop on the view.
    void drop(const std::vector<std::pair<std::string, std::string>>& contents)
    {
        Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(NSDragPboard);
        std::vector<std::string> types;
        for (const auto& [type, bytes] : contents)
            types.push_back(type);
        // The named pasteboard is shared between drops. Declaring the types replaces what an
        // earlier drop left there and must come before the data is set.
        pasteboard->declareTypes(types);
        for (const auto& [type, bytes] : contents)
            pasteboard->setDataForType(NSData::dataWithBytes(bytes.data(), bytes.size()), type);
        Ref<NSDraggingInfo> info = NSDraggingInfo::draggingInfo(nullptr, pasteboard, NSZeroPoint, NSZeroPoint, nullptr,
                                                                NSDragOperationGeneric);
        ql::concludeDragOperation(*view, *info);
    }
    std::string file(const std::string& name, const std::string& bytes)
    {
        std::string path = folder() + "/" + name;
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before its path is used.
        std::ofstream(path) << bytes;
        return path;
    }

    Ref<AcceptingView> view = make<AcceptingView>();
};

TEST_F(ViewDragTest, TheTypesFollowTheAcceptorsTheViewAnswers)
{
    EXPECT_EQ((std::vector<std::string> {NSFilenamesPboardType, NSPostScriptPboardType, NSRTFPboardType, NSStringPboardType,
                                         "Foo", "Bar"}),
              ql::supportedDragTypes(*view));
    Ref<NSView> plain = make<NSView>(NSMakeRect(0, 0, 10, 10));
    // A view without acceptors yields an empty list, not an error.
    EXPECT_TRUE(ql::supportedDragTypes(*plain).empty());
    ql::registerSupportedTypes(*view);
    EXPECT_EQ(ql::supportedDragTypes(*view), view->registeredDraggedTypes());
}

TEST_F(ViewDragTest, FilesGoByExtensionInTheirOrderAndOtherTypesByName)
{
    std::string eps = file("logo.eps", "%!PS-Adobe-3.0 EPSF-3.0");
    // The upper-case extension shows that case does not matter when files are matched to
    // acceptors.
    std::string rtf = file("note.RTF", "{\\rtf1 hi}");
    std::string other = file("data.csv", "a,b");
    Ref<NSMutableArray> paths = NSMutableArray::array();
    for (const std::string& path : {eps, rtf, other})
        paths->addObject(NSString::stringWithUTF8String(path));
    // The paths travel as the property-list text of an array. The string lies on the pasteboard as
    // well, but only the three files are delivered: files win over other types.
    drop({{NSFilenamesPboardType, ql::propertyListDescription(*paths)->UTF8String()}, {NSStringPboardType, "x"}});
    // The EPS and RTF files arrive as their contents, while the .csv file, for which there is no
    // special acceptor, arrives as its path.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>> {
                  {"ps", "%!PS-Adobe-3.0 EPSF-3.0"}, {"rtf", "{\\rtf1 hi}"}, {"file", other}}),
              view->got);

    struct Case {
        std::vector<std::pair<std::string, std::string>> contents;
        std::pair<std::string, std::string> expected;
    };
    // In the first case the string is taken although Foo was declared before it, and only one
    // acceptor is called. Foo and Bar get their turn when they are alone.
    const Case cases[] = {
        {{{"Foo", "foo bytes"}, {NSStringPboardType, "text"}}, {"string", "text"}},
        {{{"Foo", "foo bytes"}}, {"foo", "foo bytes"}},
        {{{"Bar", "bar bytes"}}, {"bar", "pasteboard"}},
        {{{NSRTFPboardType, "{\\rtf1 x}"}}, {"rtf", "{\\rtf1 x}"}},
    };
    for (const Case& c : cases) {
        view->got.clear();
        drop(c.contents);
        // Stops here unless there is exactly one call, since the next line reads the first entry.
        ASSERT_EQ(1u, view->got.size()) << c.expected.first;
        EXPECT_EQ(c.expected, view->got[0]);
    }
    view->got.clear();
    // A type with no acceptor is passed over without a call or an exception.
    drop({{"Unknown", "x"}});
    EXPECT_TRUE(view->got.empty());
}

} // namespace

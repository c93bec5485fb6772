/*
 * Runs complete reports with shapes that watch the run from inside, and checks page counts, the
 * lookup of objects and keys, the state left behind after success or failure, and the folder the
 * framework loads its resources from. PagingShape notes the run's counters in snapshots,
 * ObjectsProbe asks for named objects and FailingShape raises halfway through. The current run and
 * the animation manager are shared by the whole process, so several tests check that they are back
 * to their old values afterwards.
 */
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/report/QuilloraRun.h"

#include "tests/engine/report/ReportTestSupport.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/foundation/QLFrameworkBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each number stands for one page break and says how many subpages it has; an empty list means the
// shape doesn't paginate. The snapshots are only pointed to, so the caller's vector must live
// until the report is done.
Ref<PagingShape> pagingShape(std::vector<int> subpages, std::vector<RunSnapshot>* snapshots)
{
    Ref<PagingShape> shape = make<PagingShape>();
    shape->subpagesPerBreak = std::move(subpages);
    shape->snapshots = snapshots;
    return shape;
}

// The counters expected on one report page: the page break and the number of breaks, then the
// subpage and the number of subpages within that break.
struct SnapshotRow {
    int pageBreak;
    int pageBreakMax;
    int pageBreakPage;
    int pageBreakPageMax;
};

// Stands in for the designer's animation manager; counts what reaches it.
class CountingAnimationRecorder final : public QLAnimationRecorder {
public:
    QLMessageRecorder* setAnimTarget(NSObject&) override
    {
        ++targets;
        return nullptr;
    }
    void setHashArgIndex(int) override {}
    int targets = 0;
};

// Fails while it is filled, after noting what the run had set.
class FailingShape : public QLShape {
    QL_OBJECT(FailingShape, QLShape)
protected:
    FailingShape() = default;
    FailingShape(const FailingShape&) = default;

public:
    Ref<QLShape> filledCopy() override
    {
        // Both values are noted before raising, because the run takes them back while the
        // exception passes through it.
        runWhileFilling = quillora();
        animationWhileFilling = ql::animManager;
        NSException::raise(NSGenericException, "broken shape");
    }
    // A plain pointer, good for comparing with the run the test itself holds, not for keeping that
    // run alive.
    QuilloraRun* runWhileFilling = nullptr;
    QLAnimationRecorder* animationWhileFilling = nullptr;
};

// Asks the run for the objects of a name while it is filled (the run answers only then).
class ObjectsProbe : public QLShape {
    QL_OBJECT(ObjectsProbe, QLShape)
protected:
    ObjectsProbe() = default;
    ObjectsProbe(const ObjectsProbe&) = default;

public:
    Ref<QLShape> filledCopy() override
    {
        answer = quillora()->objectsForName(*NSString::stringWithUTF8String(askedName));
        return QLShape::filledCopy();
    }
    const char* askedName = "";
    // Holds a reference, so the answer can still be examined when the run that gave it is over.
    Ref<NSObject> answer;
};

} // namespace

TEST(QuilloraTest, PageWithoutPaginatingShapesGivesOnePage)
{
    std::vector<RunSnapshot> snapshots;
    // No page break at all still gives a page, so a template without lists prints once.
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({pagingShape({}, &snapshots)})}), nullptr, nullptr);
    EXPECT_EQ(1u, report->pages()->count());
    ASSERT_EQ(1u, snapshots.size());
    EXPECT_EQ(1, snapshots[0].page);
    EXPECT_EQ(1, snapshots[0].pageMax);
    EXPECT_EQ(nullptr, report->filename());
}

TEST(QuilloraTest, PageBreaksAndSubpagesGiveReportPagesInOrder)
{
    std::vector<RunSnapshot> snapshots;
    // Three page breaks with 2, 1 and 4 subpages give 2 + 1 + 4 = 7 pages.
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({pagingShape({2, 1, 4}, &snapshots)})}), nullptr, nullptr);
    EXPECT_EQ(7u, report->pages()->count());
    // The subpage count starts again at 1 with each page break, while the page number runs on. The
    // fifth page, for example, is subpage 2 of 4 in break 3.
    const SnapshotRow expected[] = {
        {1, 3, 1, 2}, {1, 3, 2, 2}, {2, 3, 1, 1}, {3, 3, 1, 4}, {3, 3, 2, 4}, {3, 3, 3, 4}, {3, 3, 4, 4},
    };
    // Stops the test if the sizes differ, since the loop uses one index for both lists.
    ASSERT_EQ(std::size(expected), snapshots.size());
    for (std::size_t index = 0; index < snapshots.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(static_cast<int>(index) + 1, snapshots[index].page);
        EXPECT_EQ(7, snapshots[index].pageMax);
        EXPECT_EQ(expected[index].pageBreak, snapshots[index].pageBreak);
        EXPECT_EQ(expected[index].pageBreakMax, snapshots[index].pageBreakMax);
        EXPECT_EQ(expected[index].pageBreakPage, snapshots[index].pageBreakPage);
        EXPECT_EQ(expected[index].pageBreakPageMax, snapshots[index].pageBreakPageMax);
    }
}

TEST(QuilloraTest, SecondTemplatePageWithoutPaginatingShapesGivesOneCopy)
{
    std::vector<RunSnapshot> first;
    std::vector<RunSnapshot> second;
    // Three breaks of one subpage each fill pages 1 to 3, so the second template page lands on
    // page 4.
    Ref<QLShape> firstPage = pageWithChildren({pagingShape({1, 1, 1}, &first)});
    Ref<QLShape> secondPage = pageWithChildren({pagingShape({}, &second)});
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({firstPage, secondPage}), nullptr, nullptr);
    ASSERT_EQ(4u, report->pages()->count());
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(4, second[0].page);
    // The three breaks of the first template page must not carry over, or the second one would be
    // copied three times as well.
    EXPECT_EQ(1, second[0].pageBreakMax);
    // "PageMax" counts the template pages filled so far; "@PageMax@" gets the final count.
    EXPECT_EQ(3, first[0].pageMax);
    EXPECT_EQ(4, second[0].pageMax);
}

TEST(QuilloraTest, ObjectsThatAreNeitherArrayNorDictionaryRaise)
{
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({})});
    EXPECT_RAISES(Quillora::reportWithDocumentInfoObjectsUserInfo(*document, "invoices"_ns, nullptr),
                  NSGenericException, "Variable Objects is not an NSArray or NSDictionary");
    // The exception must not leave a run behind as the current one.
    EXPECT_EQ(nullptr, QuilloraRun::currentRun());
}

TEST(QuilloraTest, ObjectsForNameFallsBackToObjectsGivenWithoutNames)
{
    Ref<NSArray> invoices = NSArray::arrayWithObjects({"a"_ns, "b"_ns});
    struct Row {
        const char* description;
        Ref<NSObject> objects;
        const char* name;
        NSObject* expected;
    };
    // A dictionary answers by name and gives nil for a name it lacks. An array has no names, so it
    // answers for whatever name is asked.
    const Row rows[] = {
        {"named entry", dictionaryOf({{"Invoices", invoices}}), "Invoices", invoices.get()},
        {"no entry, no default", dictionaryOf({{"Invoices", invoices}}), "Lines", nullptr},
        {"array for every name", invoices, "Lines", invoices.get()},
        {"nil objects", nullptr, "Invoices", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        Ref<ObjectsProbe> probe = make<ObjectsProbe>();
        probe->askedName = row.name;
        // The report itself isn't needed. filledCopy() is called on the template's own probe, so
        // the answer is found there afterwards.
        Quillora::reportWithDocumentInfoObjectsUserInfo(*documentWithPages({pageWithChildren({probe})}), row.objects,
                                                        nullptr);
        EXPECT_EQ(row.expected, probe->answer.get());
    }
}

TEST(QuilloraTest, KeyChainsLookInDataBearingObjectsThenBuiltInKeys)
{
    Ref<QuilloraRun> run = make<QuilloraRun>();
    // The first dictionary sits in an array of its own to show that nested arrays are flattened:
    // three dictionaries count as three objects, whatever their depth.
    Ref<NSArray> userInfo = NSArray::arrayWithObjects(
        {NSArray::arrayWithObjects({dictionaryOf({{"name", "first"_ns}, {"city", "Paris"_ns}})}),
         dictionaryOf({{"name", "last"_ns}}), dictionaryOf({{"Page", NSNumber::numberWithInt(99)}})});
    run->addUserInfo(userInfo.get());
    EXPECT_EQ(3u, run->dataBearingObjects()->count());
    struct Row {
        const char* chain;
        std::optional<std::string> expected;
    };
    // Later objects win, so "name" is "last", while "city" is found only in the first. User data
    // also goes before built-in keys, which is why "Page" gives 99. The other counters show the
    // values of a run that hasn't filled anything. Keys are case sensitive, so "page" finds
    // nothing.
    const Row rows[] = {
        {"name", "last"},       {"city", "Paris"},      {"Page", "99"},         {"PageMax", "0"},
        {"PageBreak", "1"},     {"PageBreakMax", "0"},  {"PageBreakPage", "1"}, {"PageBreakPageMax", "0"},
        {"Page.count", std::nullopt}, {"page", std::nullopt}, {"missing", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chain);
        Ref<NSObject> value = ql::valueForKeyChain(*run, *NSString::stringWithUTF8String(row.chain));
        // An empty expectation means that the chain must give nil, which has no description to
        // compare.
        if (!row.expected) {
            EXPECT_EQ(nullptr, value);
            continue;
        }
        ASSERT_TRUE(value);
        EXPECT_EQ(*row.expected, value->description()->UTF8String());
    }
    EXPECT_TRUE(ref_cast<NSDate>(ql::valueForKeyChain(*run, *"Date"_ns)));
}

TEST(QuilloraTest, UserInfoNestedTooDeepRaises)
{
    Ref<NSObject> nested = dictionaryOf({{"name", "x"_ns}});
    // 100 levels are well past the limit of 64, so the check has to stop the descent before the
    // dictionary in the middle is reached.
    for (int level = 0; level < 100; ++level)
        nested = NSArray::arrayWithObject(nested);
    Ref<QuilloraRun> run = make<QuilloraRun>();
    EXPECT_RAISES(run->addUserInfo(nested.get()), NSGenericException,
                  "The userInfo arrays are nested deeper than 64 levels");
}

TEST(QuilloraTest, ProcessWideStateIsRestoredWhenAShapeFails)
{
    CountingAnimationRecorder recorder;
    ql::animManager = &recorder;
    // The wrapping text stands before the failing shape, so that the run may already have noted
    // something about it when the exception comes.
    Ref<QLText> wrapping = textWithString("one two three");
    wrapping->setWraps(true);
    Ref<FailingShape> failing = make<FailingShape>();
    Ref<QuilloraRun> run = make<QuilloraRun>();
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({wrapping, failing})});
    // The objects and the user info are both given, so that there is something to clear; the
    // checks on the run below would mean little without them.
    EXPECT_RAISES(run->runReportWithDocumentInfoObjectsUserInfo(*document, NSArray::array(),
                                                                dictionaryOf({{"name", "x"_ns}})),
                  NSGenericException, "broken shape");
    EXPECT_EQ(run.get(), failing->runWhileFilling);
    // The animation manager is switched off during filling, so that changes made to shapes then
    // don't reach it, and the check after this one sees it put back.
    EXPECT_EQ(nullptr, failing->animationWhileFilling);
    EXPECT_EQ(&recorder, ql::animManager);
    EXPECT_EQ(nullptr, QuilloraRun::currentRun());
    EXPECT_EQ(nullptr, QLText::textPagesForText(*wrapping));
    EXPECT_EQ(0u, run->dataBearingObjects()->count());
    EXPECT_EQ(0u, run->wrappableShapes()->count());
    EXPECT_EQ(nullptr, run->objectsForName(*"anything"_ns));
    // The recorder is a local of this test, so the global pointer must let go of it before the
    // test returns.
    ql::animManager = nullptr;
}

TEST(QuilloraTest, OneRunServesRequestsOneAfterAnother)
{
    Ref<QuilloraRun> run = make<QuilloraRun>();
    Ref<QLText> text = textWithString("@name@");
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({text})});
    Ref<QLDocumentInfo> first
        = run->runReportWithDocumentInfoObjectsUserInfo(*document, nullptr, dictionaryOf({{"name", "Ann"_ns}}));
    // The second request brings no user info. If "Ann" still appeared in its report, values of the
    // first request would have leaked into it.
    Ref<QLDocumentInfo> second = run->runReportWithDocumentInfoObjectsUserInfo(*document, nullptr, nullptr);
    // Read after the second run on purpose: a finished report must not change when its run is used
    // again.
    EXPECT_EQ("Ann", textOf(pagesOf(*first)[0]->childAtIndex(0)));
    EXPECT_EQ("<NA>", textOf(pagesOf(*second)[0]->childAtIndex(0)));
}

TEST(QuilloraTest, FrameworkBundleIsTheBuildFolderUnlessTheEnvironmentNamesAnother)
{
    {
        // Removes the variable for this block, so a setting on the machine can't influence the
        // default path.
        ScopedEnvironment unset("QUILLORA_FRAMEWORK_PATH", nullptr);
        std::string expected = std::filesystem::path(QL_FRAMEWORK_RESOURCES).parent_path().string();
        EXPECT_EQ(expected, QLFrameworkPath()->UTF8String());
        EXPECT_EQ(expected, _QLFrameworkBundle()->bundlePath()->UTF8String());
    }
    std::string folder = makeTemporaryDirectory();
    {
        ScopedEnvironment set("QUILLORA_FRAMEWORK_PATH", folder.c_str());
        // The same process got another folder just before, so the variable must be read on each
        // call and not remembered from the first.
        EXPECT_EQ(folder, _QLFrameworkBundle()->bundlePath()->UTF8String());
    }
    std::string missing = folder + "/missing";
    // The folder exists but this entry in it doesn't. A path that leads nowhere raises and doesn't
    // quietly fall back to the build folder.
    ScopedEnvironment set("QUILLORA_FRAMEWORK_PATH", missing.c_str());
    EXPECT_RAISES(_QLFrameworkBundle(), NSGenericException,
                  "Couldn't find the Quillora.framework directory.  It must be at " + missing
                      + ", or the environment variable QUILLORA_FRAMEWORK_PATH must name it");
}

TEST(QuilloraTest, PostScriptWithoutTheBundleRaises)
{
    std::string folder = makeTemporaryDirectory();
    // The folder exists but is empty, so finding the framework succeeds and it is the PostScript
    // bundle inside it that is missing.
    ScopedEnvironment set("QUILLORA_FRAMEWORK_PATH", folder.c_str());
    // Making the report works without the bundle; only asking for PostScript needs it.
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({})}), nullptr, nullptr);
    EXPECT_RAISES(report->PSData(), NSGenericException, "Couldn't Find PostScript Bundle");
    // A failed load is tried again.
    EXPECT_RAISES(QLDocumentInfo::loadPostScriptBundle(), NSGenericException, "Couldn't Find PostScript Bundle");
}

TEST(QuilloraTest, PDFReportOfATemplatePackage)
{
    std::string path = makeTemporaryDirectory() + "/Greeting.rpt";
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({textWithString("Hello @name@")})});
    // The template has to be on disk, since the call below is given a path and reads the document
    // from there.
    QLArchiver::archiver()->writeObjectToFilePackage(document.get(), *NSString::stringWithUTF8String(path));
    Ref<NSData> pdf = Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(
        NSString::stringWithUTF8String(path).get(), nullptr, dictionaryOf({{"name", "Ann"_ns}}));
    ASSERT_TRUE(pdf);
    // A PDF file starts with this mark. On failure the first 20 characters are printed instead of
    // the whole data.
    EXPECT_TRUE(pdf->view().starts_with("%PDF-")) << pdf->view().substr(0, 20);
    EXPECT_EQ(nullptr, QuilloraRun::currentRun());
    // A template that can't be found raises instead of answering nil. Only the exception's name is
    // checked, not its message.
    EXPECT_RAISES(Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(
                      NSString::stringWithUTF8String(path + "/missing.rpt").get(), nullptr, nullptr),
                  NSGenericException);
}

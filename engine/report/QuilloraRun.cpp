/*
 * Runs a report: it fills the template's pages one after another and puts the results into a copy
 * of the document. A RunScope makes the run current, then the data is registered, and each page
 * goes through preprocessing, page counting, a loop of prepare, fill and conclude, and
 * postprocessing. Meanwhile shapes reach the run through a process-wide pointer, look up key
 * chains in its data-bearing objects and share its caches of texts, dates and placeholders. When
 * the scope ends, those stores are emptied and the previous run is current again.
 */
#include "engine/report/QuilloraRun.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLText.h"
#include "engine/report/QLReportPrivate.h"
#include "engine/report/QLShape+HTMLFlow.h"
#include "engine/report/QLTextPlaceholders.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The run that is filling pages; process-wide, single-threaded by design.
QuilloraRun* g_quillora = nullptr;

// Files an array passed as objects; objectsForName falls back to it for a name without an entry of
// its own.
constexpr const char* defaultObjectsKey = "Quillora Default Objects";
// userInfo arrays may come from a host's data file: their nesting is capped.
constexpr int maximumUserInfoDepth = 64;

} // namespace

// Sets the process-wide state of a run and puts it back when the run ends, by return or by an
// exception from a shape: the current run and the animation recorder; the run forgets its objects.
class QuilloraRun::RunScope {
public:
    // Remembering the previous run lets a report started while another is filling hand control
    // back to the outer one.
    explicit RunScope(QuilloraRun& run) : _run(run), _previousRun(g_quillora) { g_quillora = &run; }

    ~RunScope()
    {
        // Only when it was taken: if registering the data raises first, the saved recorder is
        // still null, and putting that back would lose the live one.
        if (_animationDisabled)
            ql::animManager = _previousAnimationRecorder;
        // Comes before the previous run is restored, so code that runs as the objects are released
        // still finds this run as the current one.
        _run.forgetRunObjects();
        g_quillora = _previousRun;
    }

    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // Filling records no animation: the recorder is out of reach until the scope ends.
    void disableAnimation()
    {
        // To be called once per scope: a second call would save the null set here as the recorder
        // to restore.
        _previousAnimationRecorder = ql::animManager;
        ql::animManager = nullptr;
        _animationDisabled = true;
    }

private:
    QuilloraRun& _run;
    QuilloraRun* _previousRun;
    QLAnimationRecorder* _previousAnimationRecorder = nullptr;
    bool _animationDisabled = false;
};

QuilloraRun::QuilloraRun()
    : _dataSourceObjectsDictionary(NSMutableDictionary::dictionary())
    , _dataBearingObjects(NSMutableArray::array())
    , _wrappableShapes(NSMutableArray::array())
{
}

QuilloraRun::~QuilloraRun() = default;

void QuilloraRun::setUpClass(Class& record)
{
    ql::registerMemberKeyChainLookup<QuilloraRun>(record);
}

// ---------------------------------------------------------------------------------------------
// The driver

Ref<QLDocumentInfo> QuilloraRun::runReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath,
                                                                                 Ref<NSObject> objects,
                                                                                 Ref<NSObject> userInfo)
{
    // This Ref keeps the template alive through the run, which takes it by reference.
    Ref<QLDocumentInfo> templateDocument = QLDocumentInfo::documentInfoWithNameOrPath(nameOrPath);
    return runReportWithDocumentInfoObjectsUserInfo(*templateDocument, std::move(objects), std::move(userInfo));
}

Ref<QLDocumentInfo> QuilloraRun::runReportWithDocumentInfoObjectsUserInfo(const QLDocumentInfo& templateDocument,
                                                                          Ref<NSObject> objects, Ref<NSObject> userInfo)
{
    // Stands before any state changes: if it raises, the current run and the last report's list of
    // image files stay as they were.
    templateDocument.checkPagesCanBeShown();
    QLEngineState::the().imageFilesRead().clear();
    Ref<NSMutableArray> reportPages = NSMutableArray::array();
    RunScope scope(*this);
    // Added before any shape adds its data, and valueForKeyChain searches from the newest object
    // back, so userInfo is asked last.
    addUserInfo(userInfo.get());
    _currentDocumentInfo = copyObject(templateDocument);
    // The three positions count from 0 and are shown with 1 added. _pageMax starts at 0 because
    // fillTemplatePage adds each template page's count to it.
    _pageBreakPage = 0;
    _pageBreak = 0;
    _page = 0;
    _pageMax = 0;
    _pageBreakPageMax = 1;
    _pageBreakMax = 1;
    _needsPageBreak = false;
    _pinnedElement = nullptr;
    registerObjects(objects.get());
    scope.disableAnimation();
    // The template's own pages are filled, not the copy's; a shape may not change the list.
    Ref<NSArray> templatePages = NSArray::arrayWithArray(*templateDocument.pages());
    for (NSUInteger index = 0; index < templatePages->count(); ++index)
        fillTemplatePage(QLShape::shapesIn(*templatePages)[index], *reportPages);
    _currentDocumentInfo->setPages(reportPages);
    // Cleared only after filling, since allowedImagePath takes the template's location from this
    // filename.
    _currentDocumentInfo->setFilename(nullptr);
    return _currentDocumentInfo;
}

// A dictionary's entries are copied into the run's own dictionary, so the caller's is left
// unchanged. Null registers nothing, and objectsForName then finds nothing either.
void QuilloraRun::registerObjects(NSObject* objects)
{
    if (!objects)
        return;
    if (auto* dictionary = dynamic_cast<NSDictionary*>(objects)) {
        _dataSourceObjectsDictionary->addEntriesFromDictionary(*dictionary);
        return;
    }
    if (dynamic_cast<NSArray*>(objects)) {
        _dataSourceObjectsDictionary->setObjectForKey(Ref<NSObject>(objects), defaultObjectsKey);
        return;
    }
    NSException::raise(NSGenericException, "Variable Objects is not an NSArray or NSDictionary");
}

// Fills one template page for each sub-page of each page break. If the shapes ask for two breaks,
// with three sub-pages in the first and one in the second, the page is filled four times, as
// (0,0), (0,1), (0,2) and (1,0). The largest demand of any shape decides each count.
void QuilloraRun::fillTemplatePage(QLShape& page, NSMutableArray& reportPages)
{
    // Starting both counts at 1 gives a page without wrappable shapes one filling.
    int pageCount = 1;
    _pageBreakMax = 1;
    page.preprocessReports();
    // Shapes may register or leave while they are asked, so each pass walks a snapshot.
    Ref<NSArray> wrappables = NSArray::arrayWithArray(*_wrappableShapes);
    for (NSUInteger index = 0; index < wrappables->count(); ++index) {
        QLShape& shape = QLShape::shapesIn(*wrappables)[index];
        pageCount = std::max(pageCount, shape.totalNumberOfPages());
        _pageBreakMax = std::max(_pageBreakMax, shape.totalPageBreaks());
    }
    // Added before the page is filled, so the key "PageMax" covers the template pages up to this
    // one: with counts of 2 and 3 it answers 2 during the first and 5 during the second.
    _pageMax += pageCount;
    for (_pageBreak = 0; _pageBreak < _pageBreakMax; ++_pageBreak) {
        _pageBreakPageMax = 1;
        // Taken again for each break, because filling the previous one may have changed which
        // shapes are registered.
        wrappables = NSArray::arrayWithArray(*_wrappableShapes);
        for (NSUInteger index = 0; index < wrappables->count(); ++index)
            _pageBreakPageMax = std::max(_pageBreakPageMax, QLShape::shapesIn(*wrappables)[index].totalPagesForPageBreak(_pageBreak));
        for (_pageBreakPage = 0; _pageBreakPage < _pageBreakPageMax; ++_pageBreakPage) {
            wrappables = NSArray::arrayWithArray(*_wrappableShapes);
            for (NSUInteger index = 0; index < wrappables->count(); ++index)
                QLShape::shapesIn(*wrappables)[index].prepareForPageBreakSubpage(_pageBreak, _pageBreakPage);
            // Filled texts belong to one sub-page; without this, filledTextForTemplateText could
            // answer a text from the page before.
            _filledTexts.clear();
            // A page that answers nothing makes no report page and takes no page number.
            if (Ref<QLShape> filled = page.filledCopy()) {
                if (_generatingHTML)
                    ql::flowPageBelowOverhangingChildren(*filled);
                reportPages.addObject(filled);
                // Raised after the copy is made, so that during filling _page is the index of the
                // page in the making.
                ++_page;
            }
            // Walks the snapshot used for preparing, so a shape that was prepared is also
            // concluded even if it left the list during filling.
            for (NSUInteger index = 0; index < wrappables->count(); ++index)
                QLShape::shapesIn(*wrappables)[index].concludePageBreakSubpage(_pageBreak, _pageBreakPage);
        }
    }
    page.postprocessReports();
}

void QuilloraRun::forgetRunObjects()
{
    _filledTexts.clear();
    _textPages.clear();
    _placeholders.clear();
    // These slots point into the entries of _placeholders, so they have to be emptied whenever
    // that map is.
    _recentPlaceholders.fill(nullptr);
    _defaultDateStrings.clear();
    _messagesLoggedThisRun.clear();
    _dataSourceObjectsDictionary->removeAllObjects();
    _dataBearingObjects->removeAllObjects();
    _wrappableShapes->removeAllObjects();
}

// ---------------------------------------------------------------------------------------------
// What shapes ask of the run

void QuilloraRun::addUserInfo(NSObject* userInfo)
{
    addUserInfoAtDepth(userInfo, 0);
}

// Flattens nested arrays in order: [a, [b, c]] adds a, b and c, and c is then the first to be
// asked for a key.
void QuilloraRun::addUserInfoAtDepth(NSObject* userInfo, int depth)
{
    if (!userInfo)
        return;
    auto* array = dynamic_cast<NSArray*>(userInfo);
    if (!array) {
        addDataBearingObject(Ref<NSObject>(userInfo));
        return;
    }
    // The outermost array has depth 0, so 64 levels are walked and an array at the 65th raises.
    // This also ends the descent into an array that holds itself.
    if (depth >= maximumUserInfoDepth)
        NSException::raiseFormat(NSGenericException, "The userInfo arrays are nested deeper than %d levels",
                                 maximumUserInfoDepth);
    // A snapshot: the array may be a mutable one that holds itself.
    Ref<NSArray> elements = NSArray::arrayWithArray(*array);
    for (const Ref<NSObject>& element : *elements)
        addUserInfoAtDepth(element.get(), depth + 1);
}

void QuilloraRun::addDataBearingObject(Ref<NSObject> object)
{
    // The end of the list is where valueForKeyChain begins, so a newly added object hides equal
    // keys of those added before it.
    _dataBearingObjects->addObject(std::move(object));
}

void QuilloraRun::removeDataBearingObject(const NSObject* object)
{
    _dataBearingObjects->removeObject(object);
}

void QuilloraRun::addWrappableShape(Ref<QLShape> shape)
{
    _wrappableShapes->addObject(std::move(shape));
}

void QuilloraRun::removeWrappableShape(const QLShape* shape)
{
    _wrappableShapes->removeObject(shape);
}

Ref<NSObject> QuilloraRun::objectsForName(const NSString& name) const
{
    // When the objects came as an array, any name a template uses gets that array. When they came
    // as a dictionary, an unknown name gets null unless the dictionary itself has the default key.
    if (Ref<NSObject> objects = _dataSourceObjectsDictionary->objectForKey(&name))
        return objects;
    return _dataSourceObjectsDictionary->objectForKey(defaultObjectsKey);
}

Ref<NSString> QuilloraRun::stringForNilObject() const
{
    return _currentDocumentInfo ? _currentDocumentInfo->stringForNilObject() : nullptr;
}

void QuilloraRun::logOncePerRun(const NSString& message)
{
    // insert reports true only for a message not yet in the set, so a fault repeated in every row
    // is logged once; the set is emptied when the run ends.
    if (_messagesLoggedThisRun.insert(std::u16string(message.characters())).second)
        NSLog("%@", message);
}

void QuilloraRun::addShapeWithPageReference(Ref<QLShape> shape)
{
    // The list goes into the report's copy, not the template. Before a first run there is no
    // document, and the shape is not noted.
    if (_currentDocumentInfo)
        _currentDocumentInfo->addShapeWithPageReference(std::move(shape));
}

void QuilloraRun::addShapeWithPageMaxReference(Ref<QLShape> shape)
{
    if (_currentDocumentInfo)
        _currentDocumentInfo->addShapeWithPageMaxReference(std::move(shape));
}

void QuilloraRun::noteFilledText(const QLText& templateText, Ref<QLText> filled)
{
    _filledTexts[&templateText] = std::move(filled);
}

Ref<QLText> QuilloraRun::filledTextForTemplateText(const QLText& templateText) const
{
    auto entry = _filledTexts.find(&templateText);
    return entry == _filledTexts.end() ? nullptr : entry->second;
}

Ref<NSString> QuilloraRun::defaultDateString(const NSDate& date)
{
    // Past this many different dates the strings are made afresh.
    constexpr std::size_t maximumKept = 4096;
    double seconds = date.timeIntervalSinceReferenceDate();
    // NaN is unequal even to itself and would not be found again as a key, so dates that are not
    // finite bypass the cache.
    if (!std::isfinite(seconds))
        return ql::defaultDateString(date);
    // The key is the time, not the object, so separate date objects of the same moment share one
    // string.
    auto known = _defaultDateStrings.find(seconds);
    if (known != _defaultDateStrings.end())
        return known->second;
    // Drops all entries at once: the 4097th different date empties the map and becomes its only
    // entry.
    if (_defaultDateStrings.size() >= maximumKept)
        _defaultDateStrings.clear();
    Ref<NSString> text = ql::defaultDateString(date);
    _defaultDateStrings.emplace(seconds, text);
    return text;
}

// Looks in a small table of recent entries first, then in the map, and scans the string only if
// neither holds pairs that are still current.
std::shared_ptr<const QLTextPlaceholders> QuilloraRun::placeholdersOfString(const Ref<NSAttributedString>& string)
{
    auto address = reinterpret_cast<std::uintptr_t>(string.get());
    // The low four bits, which alignment tends to make alike, are left out of the slot choice.
    // recent is a reference to the slot, so assigning to it below updates the table.
    const KnownPlaceholders*& recent = _recentPlaceholders[(address >> 4) % _recentPlaceholders.size()];
    // The string has to be compared because different strings can share a slot, and the currency
    // test catches one edited in place.
    if (recent && recent->string.get() == string.get() && recent->placeholders->isCurrentFor(*string))
        return recent->placeholders;
    auto entry = _placeholders.find(string.get());
    if (entry == _placeholders.end() || !entry->second.placeholders->isCurrentFor(*string)) {
        auto placeholders = std::make_shared<const QLTextPlaceholders>(*string);
        // The entry holds a Ref to the string, so no other string can take its address while the
        // entry exists. Replacing an outdated entry leaves callers their own hold on the old
        // pairs.
        entry = _placeholders.insert_or_assign(string.get(), KnownPlaceholders {string, placeholders}).first;
    }
    // The map has to keep its entries in place as it grows, as the standard node-based maps do, or
    // the slots would point at freed memory.
    recent = &entry->second;
    return entry->second.placeholders;
}

Ref<NSMutableArray> QuilloraRun::textPagesForText(const QLText& templateText) const
{
    auto entry = _textPages.find(&templateText);
    return entry == _textPages.end() ? nullptr : entry->second;
}

void QuilloraRun::setTextPagesForText(const QLText& templateText, Ref<NSMutableArray> pages)
{
    // Unlike the filled texts, these pages last from one sub-page to the next, until they are
    // removed or the run ends.
    _textPages[&templateText] = std::move(pages);
}

void QuilloraRun::removeTextPagesForText(const QLText& templateText)
{
    _textPages.erase(&templateText);
}

Ref<NSObject> QuilloraRun::valueForKeyChain(const NSString& chain) const
{
    // A place for this one lookup; callers that repeat a chain pass their own to the other form,
    // so that what it learnt is kept.
    ql::KeyChainPlace place;
    return valueForKeyChain(chain, place);
}

Ref<NSObject> QuilloraRun::valueForKeyChain(const NSString& chain, ql::KeyChainPlace& place) const
{
    // The test comes before the decrement, so the unsigned index runs from count - 1 to 0 and an
    // empty list is skipped without wrapping.
    for (NSUInteger index = _dataBearingObjects->count(); index-- > 0;) {
        const NSObject& object = *_dataBearingObjects->objectAtIndex(index);
        // A table answers every cell of its rows: its own lookup, without the class table.
        Ref<NSObject> value = object.classObject() == QLTable::staticClass()
                                  ? static_cast<const QLTable&>(object).valueForKeyChain(chain, place)
                                  : ql::valueForKeyChain(object, chain, place);
        if (value)
            return value;
    }
    // The built-in names come after the data, so an object with its own "Date" or "Page" key hides
    // them.
    if (chain.isEqualToString("Date"))
        return NSDate::date();
    // While the third report page is filled, _page is 2 and the answer is 3. The Max values are
    // counts already and are answered as they are.
    if (chain.isEqualToString("Page"))
        return NSNumber::numberWithInt(_page + 1);
    if (chain.isEqualToString("PageMax"))
        return NSNumber::numberWithInt(_pageMax);
    if (chain.isEqualToString("PageBreak"))
        return NSNumber::numberWithInt(_pageBreak + 1);
    if (chain.isEqualToString("PageBreakMax"))
        return NSNumber::numberWithInt(_pageBreakMax);
    if (chain.isEqualToString("PageBreakPage"))
        return NSNumber::numberWithInt(_pageBreakPage + 1);
    if (chain.isEqualToString("PageBreakPageMax"))
        return NSNumber::numberWithInt(_pageBreakPageMax);
    return nullptr;
}

Ref<NSString> QuilloraRun::allowedImagePath(const NSString& path) const
{
    // Without a document or a filename the template path is null, which leaves the allowed image
    // folders as the only places an image may lie in.
    return allowedImagePathForTemplate(path, _currentDocumentInfo ? _currentDocumentInfo->filename().get() : nullptr);
}

QuilloraRun* QuilloraRun::currentRun()
{
    // Null while no run is in progress; with one run inside another, the inner one.
    return g_quillora;
}

// QLShape(Quillora)
QuilloraRun* QLShape::quillora() const
{
    // Shapes store no run of their own, so the same shape gets a different answer, or null,
    // depending on when it asks.
    return g_quillora;
}

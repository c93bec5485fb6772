#include "engine/report/Quillora.h"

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
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/PlainPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The run that is filling pages; process-wide, single-threaded by design.
Quillora* g_quillora = nullptr;

constexpr const char* defaultObjectsKey = "Quillora Default Objects";
// userInfo arrays may come from a host's data file: their nesting is capped.
constexpr int maximumUserInfoDepth = 64;

} // namespace

// Sets the process-wide state of a run and puts it back when the run ends, by return or by an
// exception from a shape: the current run and the animation recorder; the run forgets its objects.
class Quillora::RunScope {
public:
    explicit RunScope(Quillora& run) : _run(run), _previousRun(g_quillora) { g_quillora = &run; }

    ~RunScope()
    {
        if (_animationDisabled)
            ql::animManager = _previousAnimationRecorder;
        _run.forgetRunObjects();
        g_quillora = _previousRun;
    }

    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // Filling records no animation: the recorder is out of reach until the scope ends.
    void disableAnimation()
    {
        _previousAnimationRecorder = ql::animManager;
        ql::animManager = nullptr;
        _animationDisabled = true;
    }

private:
    Quillora& _run;
    Quillora* _previousRun;
    QLAnimationRecorder* _previousAnimationRecorder = nullptr;
    bool _animationDisabled = false;
};

Quillora::Quillora()
    : _dataSourceObjectsDictionary(NSMutableDictionary::dictionary())
    , _dataBearingObjects(NSMutableArray::array())
    , _wrappableShapes(NSMutableArray::array())
{
}

Quillora::~Quillora() = default;

void Quillora::setUpClass(Class& record)
{
    ql::registerMemberKeyChainLookup<Quillora>(record);
}

// ---------------------------------------------------------------------------------------------
// Requests

Ref<NSData> Quillora::PDFReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                     Ref<NSObject> userInfo)
{
    // The PDF layer adds "PDFData" to the document's methods; the model knows it by name only.
    static const SEL s_PDFData("PDFData");
    Ref<QLDocumentInfo> document =
        reportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
    return ref_cast<NSData>(document->performSelector(s_PDFData).objectValue());
}

Ref<NSData> Quillora::PSReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                    Ref<NSObject> userInfo)
{
    return reportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo))->PSData();
}

Ref<NSData> Quillora::HTMLReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                      Ref<NSObject> userInfo)
{
    // The HTML layer adds "HTMLData" to the document's methods; the model knows it by name only.
    static const SEL s_HTMLData("HTMLData");
    Ref<Quillora> run = make<Quillora>();
    run->setGeneratingHTML(true);
    Ref<QLDocumentInfo> document =
        run->runReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
    return ref_cast<NSData>(document->performSelector(s_HTMLData).objectValue());
}

void Quillora::printReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                                Ref<NSObject> userInfo)
{
    reportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo))->print();
}

Ref<QLDocumentInfo> Quillora::reportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath,
                                                                          Ref<NSObject> objects, Ref<NSObject> userInfo)
{
    return make<Quillora>()->runReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects),
                                                                            std::move(userInfo));
}

Ref<QLDocumentInfo> Quillora::reportWithDocumentInfoObjectsUserInfo(const QLDocumentInfo& templateDocument,
                                                                    Ref<NSObject> objects, Ref<NSObject> userInfo)
{
    return make<Quillora>()->runReportWithDocumentInfoObjectsUserInfo(templateDocument, std::move(objects),
                                                                      std::move(userInfo));
}

Ref<NSData> Quillora::PDFReportWithTemplateObjects(const NSString* nameOrPath, Ref<NSObject> objects)
{
    return PDFReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), nullptr);
}

Ref<NSData> Quillora::PDFReportWithTemplateObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                           Ref<NSObject> userInfo)
{
    return PDFReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
}

Ref<NSData> Quillora::PSReportWithTemplateObjects(const NSString* nameOrPath, Ref<NSObject> objects)
{
    return PSReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), nullptr);
}

Ref<NSData> Quillora::PSReportWithTemplateObjectsUserInfo(const NSString* nameOrPath, Ref<NSObject> objects,
                                                          Ref<NSObject> userInfo)
{
    return PSReportWithTemplateNameOrPathObjectsUserInfo(nameOrPath, std::move(objects), std::move(userInfo));
}

void Quillora::addAllowedImageFolder(const NSString& path)
{
    QLEngineState::the().allowedImageFolders().push_back(path.UTF8String());
}

Ref<NSArray> Quillora::allowedImageFolders()
{
    Ref<NSMutableArray> folders = NSMutableArray::array();
    for (const std::string& folder : QLEngineState::the().allowedImageFolders())
        folders->addObject(NSString::stringWithUTF8String(folder));
    return folders;
}

Ref<NSArray> Quillora::imageFilesReadByLastReport()
{
    Ref<NSMutableArray> files = NSMutableArray::array();
    for (const std::string& file : QLEngineState::the().imageFilesRead())
        files->addObject(NSString::stringWithUTF8String(file));
    return files;
}

// ---------------------------------------------------------------------------------------------
// The driver

Ref<QLDocumentInfo> Quillora::runReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath,
                                                                              Ref<NSObject> objects,
                                                                              Ref<NSObject> userInfo)
{
    Ref<QLDocumentInfo> templateDocument = QLDocumentInfo::documentInfoWithNameOrPath(nameOrPath);
    return runReportWithDocumentInfoObjectsUserInfo(*templateDocument, std::move(objects), std::move(userInfo));
}

Ref<QLDocumentInfo> Quillora::runReportWithDocumentInfoObjectsUserInfo(const QLDocumentInfo& templateDocument,
                                                                       Ref<NSObject> objects, Ref<NSObject> userInfo)
{
    templateDocument.checkPagesCanBeShown();
    QLEngineState::the().imageFilesRead().clear();
    Ref<NSMutableArray> reportPages = NSMutableArray::array();
    RunScope scope(*this);
    addUserInfo(userInfo.get());
    _currentDocumentInfo = copyObject(templateDocument);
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
    _currentDocumentInfo->setFilename(nullptr);
    return _currentDocumentInfo;
}

void Quillora::registerObjects(NSObject* objects)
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

void Quillora::fillTemplatePage(QLShape& page, NSMutableArray& reportPages)
{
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
    _pageMax += pageCount;
    for (_pageBreak = 0; _pageBreak < _pageBreakMax; ++_pageBreak) {
        _pageBreakPageMax = 1;
        wrappables = NSArray::arrayWithArray(*_wrappableShapes);
        for (NSUInteger index = 0; index < wrappables->count(); ++index)
            _pageBreakPageMax = std::max(_pageBreakPageMax, QLShape::shapesIn(*wrappables)[index].totalPagesForPageBreak(_pageBreak));
        for (_pageBreakPage = 0; _pageBreakPage < _pageBreakPageMax; ++_pageBreakPage) {
            wrappables = NSArray::arrayWithArray(*_wrappableShapes);
            for (NSUInteger index = 0; index < wrappables->count(); ++index)
                QLShape::shapesIn(*wrappables)[index].prepareForPageBreakSubpage(_pageBreak, _pageBreakPage);
            _filledTexts.clear();
            // A page that answers nothing makes no report page and takes no page number.
            if (Ref<QLShape> filled = page.filledCopy()) {
                if (_generatingHTML)
                    ql::flowPageBelowOverhangingChildren(*filled);
                reportPages.addObject(filled);
                ++_page;
            }
            for (NSUInteger index = 0; index < wrappables->count(); ++index)
                QLShape::shapesIn(*wrappables)[index].concludePageBreakSubpage(_pageBreak, _pageBreakPage);
        }
    }
    page.postprocessReports();
}

void Quillora::forgetRunObjects()
{
    _filledTexts.clear();
    _textPages.clear();
    _placeholders.clear();
    _recentPlaceholders.fill(nullptr);
    _defaultDateStrings.clear();
    _messagesLoggedThisRun.clear();
    _dataSourceObjectsDictionary->removeAllObjects();
    _dataBearingObjects->removeAllObjects();
    _wrappableShapes->removeAllObjects();
}

// ---------------------------------------------------------------------------------------------
// What shapes ask of the run

void Quillora::addUserInfo(NSObject* userInfo)
{
    addUserInfoAtDepth(userInfo, 0);
}

void Quillora::addUserInfoAtDepth(NSObject* userInfo, int depth)
{
    if (!userInfo)
        return;
    auto* array = dynamic_cast<NSArray*>(userInfo);
    if (!array) {
        addDataBearingObject(Ref<NSObject>(userInfo));
        return;
    }
    if (depth >= maximumUserInfoDepth)
        NSException::raiseFormat(NSGenericException, "The userInfo arrays are nested deeper than %d levels",
                                 maximumUserInfoDepth);
    // A snapshot: the array may be a mutable one that holds itself.
    Ref<NSArray> elements = NSArray::arrayWithArray(*array);
    for (const Ref<NSObject>& element : *elements)
        addUserInfoAtDepth(element.get(), depth + 1);
}

void Quillora::addDataBearingObject(Ref<NSObject> object)
{
    _dataBearingObjects->addObject(std::move(object));
}

void Quillora::removeDataBearingObject(const NSObject* object)
{
    _dataBearingObjects->removeObject(object);
}

void Quillora::addWrappableShape(Ref<QLShape> shape)
{
    _wrappableShapes->addObject(std::move(shape));
}

void Quillora::removeWrappableShape(const QLShape* shape)
{
    _wrappableShapes->removeObject(shape);
}

Ref<NSObject> Quillora::objectsForName(const NSString& name) const
{
    if (Ref<NSObject> objects = _dataSourceObjectsDictionary->objectForKey(&name))
        return objects;
    return _dataSourceObjectsDictionary->objectForKey(defaultObjectsKey);
}

Ref<NSString> Quillora::stringForNilObject() const
{
    return _currentDocumentInfo ? _currentDocumentInfo->stringForNilObject() : nullptr;
}

void Quillora::logOncePerRun(const NSString& message)
{
    if (_messagesLoggedThisRun.insert(std::u16string(message.characters())).second)
        NSLog("%@", message);
}

void Quillora::addShapeWithPageReference(Ref<QLShape> shape)
{
    if (_currentDocumentInfo)
        _currentDocumentInfo->addShapeWithPageReference(std::move(shape));
}

void Quillora::addShapeWithPageMaxReference(Ref<QLShape> shape)
{
    if (_currentDocumentInfo)
        _currentDocumentInfo->addShapeWithPageMaxReference(std::move(shape));
}

void Quillora::noteFilledText(const QLText& templateText, Ref<QLText> filled)
{
    _filledTexts[&templateText] = std::move(filled);
}

Ref<QLText> Quillora::filledTextForTemplateText(const QLText& templateText) const
{
    auto entry = _filledTexts.find(&templateText);
    return entry == _filledTexts.end() ? nullptr : entry->second;
}

Ref<NSString> Quillora::defaultDateString(const NSDate& date)
{
    // Past this many different dates the strings are made afresh.
    constexpr std::size_t maximumKept = 4096;
    double seconds = date.timeIntervalSinceReferenceDate();
    if (!std::isfinite(seconds))
        return ql::defaultDateString(date);
    auto known = _defaultDateStrings.find(seconds);
    if (known != _defaultDateStrings.end())
        return known->second;
    if (_defaultDateStrings.size() >= maximumKept)
        _defaultDateStrings.clear();
    Ref<NSString> text = ql::defaultDateString(date);
    _defaultDateStrings.emplace(seconds, text);
    return text;
}

std::shared_ptr<const QLTextPlaceholders> Quillora::placeholdersOfString(const Ref<NSAttributedString>& string)
{
    auto address = reinterpret_cast<std::uintptr_t>(string.get());
    const KnownPlaceholders*& recent = _recentPlaceholders[(address >> 4) % _recentPlaceholders.size()];
    if (recent && recent->string.get() == string.get() && recent->placeholders->isCurrentFor(*string))
        return recent->placeholders;
    auto entry = _placeholders.find(string.get());
    if (entry == _placeholders.end() || !entry->second.placeholders->isCurrentFor(*string)) {
        auto placeholders = std::make_shared<const QLTextPlaceholders>(*string);
        entry = _placeholders.insert_or_assign(string.get(), KnownPlaceholders {string, placeholders}).first;
    }
    recent = &entry->second;
    return entry->second.placeholders;
}

Ref<NSMutableArray> Quillora::textPagesForText(const QLText& templateText) const
{
    auto entry = _textPages.find(&templateText);
    return entry == _textPages.end() ? nullptr : entry->second;
}

void Quillora::setTextPagesForText(const QLText& templateText, Ref<NSMutableArray> pages)
{
    _textPages[&templateText] = std::move(pages);
}

void Quillora::removeTextPagesForText(const QLText& templateText)
{
    _textPages.erase(&templateText);
}

Ref<NSObject> Quillora::valueForKeyChain(const NSString& chain) const
{
    ql::KeyChainPlace place;
    return valueForKeyChain(chain, place);
}

Ref<NSObject> Quillora::valueForKeyChain(const NSString& chain, ql::KeyChainPlace& place) const
{
    for (NSUInteger index = _dataBearingObjects->count(); index-- > 0;) {
        const NSObject& object = *_dataBearingObjects->objectAtIndex(index);
        // A table answers every cell of its rows: its own lookup, without the class table.
        Ref<NSObject> value = object.classObject() == QLTable::staticClass()
                                  ? static_cast<const QLTable&>(object).valueForKeyChain(chain, place)
                                  : ql::valueForKeyChain(object, chain, place);
        if (value)
            return value;
    }
    if (chain.isEqualToString("Date"))
        return NSDate::date();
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

Ref<NSString> Quillora::allowedImagePath(const NSString& path) const
{
    return allowedImagePathForTemplate(path, _currentDocumentInfo ? _currentDocumentInfo->filename().get() : nullptr);
}

Ref<NSString> Quillora::allowedImagePathForTemplate(const NSString& path, const NSString* templatePath)
{
    std::filesystem::path requested(path.UTF8String());
    std::vector<std::string> roots;
    if (templatePath) {
        // A template package is a folder; a template kept as one file lives in its folder.
        std::filesystem::path package = ql::resolvedPath(templatePath->UTF8String());
        std::error_code error;
        if (!package.empty() && !std::filesystem::is_directory(package, error))
            package = package.parent_path();
        roots.push_back(package.string());
        if (requested.is_relative())
            requested = package / requested;
    }
    for (const std::string& folder : QLEngineState::the().allowedImageFolders())
        roots.push_back(folder);
    for (const std::string& root : roots) {
        if (std::optional<std::string> resolved = ql::resolvedPathInsideFolder(requested.string(), root))
            return NSString::stringWithUTF8String(*resolved);
    }
    NSLog("Image path %@ lies outside the template's package and the allowed image folders; the image stays empty",
          path);
    return nullptr;
}

Quillora* Quillora::currentRun()
{
    return g_quillora;
}

// QLShape(Quillora)
Quillora* QLShape::quillora() const
{
    return g_quillora;
}

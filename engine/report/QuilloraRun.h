// QuilloraRun: one report run, the engine's own side of Quillora. It fills a template's pages
// once per page break and sub-page; while it fills it is the process's current run
// (QLShape::quillora): shapes fetch data objects by name, evaluate key chains against it and
// register as paginating ("wrappable") shapes, and it keeps what the fill of a page or of the
// whole report reuses. Hosts see only the class methods of Quillora; this header is not
// installed. One run at a time per process, single-threaded by design.
#pragma once

#include "engine/report/Quillora.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class NSAttributedString;
class NSDate;
class QLDocumentInfo;
class QLShape;
class QLText;
namespace ql {
struct KeyChainPlace;
}
class QLTextPlaceholders;

class QuilloraRun : public Quillora {
    QL_OBJECT(QuilloraRun, Quillora)
protected:
    QuilloraRun();
    QuilloraRun(const QuilloraRun&) = delete;

public:
    ~QuilloraRun() override;
    // Registers its key-chain lookup: a run handed on as userInfo answers key chains.
    static void setUpClass(Class& record);

    // The run's own forms of the request methods of the same names (an instance method cannot
    // share a class method's name here): load the template, then fill it.
    Ref<QLDocumentInfo> runReportWithTemplateNameOrPathObjectsUserInfo(const NSString* nameOrPath,
                                                                       Ref<NSObject> objects, Ref<NSObject> userInfo);
    // The driver. One run object may serve several requests one after another.
    Ref<QLDocumentInfo> runReportWithDocumentInfoObjectsUserInfo(const QLDocumentInfo& templateDocument,
                                                                 Ref<NSObject> objects, Ref<NSObject> userInfo);

    // Nested arrays are flattened; nil adds nothing.
    void addUserInfo(NSObject* userInfo);
    const Ref<NSMutableArray>& dataBearingObjects() const { return _dataBearingObjects; }
    void addDataBearingObject(Ref<NSObject> object);
    void removeDataBearingObject(const NSObject* object);
    const Ref<NSMutableArray>& wrappableShapes() const { return _wrappableShapes; }
    void addWrappableShape(Ref<QLShape> shape);
    void removeWrappableShape(const QLShape* shape);
    // The objects under the name, else the objects given without names; nil when neither exists.
    Ref<NSObject> objectsForName(const NSString& name) const;
    // Whether the host gave the run any objects; without, model-bound tables fetch their rows
    // from their model's database.
    bool hasObjects() const { return _dataSourceObjectsDictionary->count() > 0; }
    // The filled document's string for nil values.
    Ref<NSString> stringForNilObject() const;
    // Logs the message unless this run has logged the same text already: a problem met once
    // per object is reported once per report.
    void logOncePerRun(const NSString& message);
    bool generatingHTML() const { return _generatingHTML; }
    void setGeneratingHTML(bool flag) { _generatingHTML = flag; }
    // Filled shapes that still hold "@Page@" / "@PageMax@"; the document resolves them when
    // it is written out.
    void addShapeWithPageReference(Ref<QLShape> shape);
    void addShapeWithPageMaxReference(Ref<QLShape> shape);
    // 0-based counters; key chains show them 1-based.
    int page() const { return _page; }
    int pageBreak() const { return _pageBreak; }
    int pageBreakPage() const { return _pageBreakPage; }
    // The filled copy of a template text on the report page being filled; nil when the text has
    // not been filled on it (yet). Overflow texts continue their previous text's copy.
    void noteFilledText(const QLText& templateText, Ref<QLText> filled);
    Ref<QLText> filledTextForTemplateText(const QLText& templateText) const;
    // The pieces of a wrapping template text for the template page being filled (the filled
    // text, then its overflow pieces); nil when the text has none.
    Ref<NSMutableArray> textPagesForText(const QLText& templateText) const;
    void setTextPagesForText(const QLText& templateText, Ref<NSMutableArray> pages);
    // How a date shows without a formatter (ql::defaultDateString), kept for the run: a report
    // shows the same few dates on many rows.
    Ref<NSString> defaultDateString(const NSDate& date);
    // The placeholders of a template text's string, found on its first fill in this run and
    // found again when the string has changed since.
    std::shared_ptr<const QLTextPlaceholders> placeholdersOfString(const Ref<NSAttributedString>& string);
    void removeTextPagesForText(const QLText& templateText);
    // Table layout: a page break that is due but waits until the enclosing groups have printed
    // their summaries. Cleared when a run starts and when a top-level table starts its layout.
    bool needsPageBreak() const { return _needsPageBreak; }
    void setNeedsPageBreak(bool flag) { _needsPageBreak = flag; }
    // Table layout: the element placed on a page it cannot leave while its content is laid out;
    // the groups right inside it (its sub-group, its detail tables) break pages themselves rather
    // than hand the element back to be moved again. Not retained.
    const NSObject* pinnedElement() const { return _pinnedElement; }
    void setPinnedElement(const NSObject* element) { _pinnedElement = element; }
    // The document being filled: a copy of the template; nil before the first run.
    const Ref<QLDocumentInfo>& currentDocumentInfo() const { return _currentDocumentInfo; }

    // The data-bearing objects from the last registered to the first, then the built-in keys
    // ("Date", "Page", "PageMax", "PageBreak", "PageBreakMax", "PageBreakPage",
    // "PageBreakPageMax") as whole chains; nil otherwise.
    Ref<NSObject> valueForKeyChain(const NSString& chain) const;
    // The same for a chain asked once per row (a template text's key), through its place among
    // the rows (ql::valueForKeyChain).
    Ref<NSObject> valueForKeyChain(const NSString& chain, ql::KeyChainPlace& place) const;

    // The path an image named in data may be read from: the path with symbolic links and ".."
    // resolved when that lies inside the template's package or folder or an allowed image
    // folder; nil (logged, naming the path) otherwise.
    Ref<NSString> allowedImagePath(const NSString& path) const;

    // The run that is filling pages; nil outside a run.
    static QuilloraRun* currentRun();

private:
    class RunScope;

    void registerObjects(NSObject* objects);
    void fillTemplatePage(QLShape& page, NSMutableArray& reportPages);
    void addUserInfoAtDepth(NSObject* userInfo, int depth);
    // Empties the objects dictionary, the data-bearing objects, the wrappable shapes and the
    // wrapping texts' pieces.
    void forgetRunObjects();

    Ref<QLDocumentInfo> _currentDocumentInfo;
    // Emptied for every report page.
    std::unordered_map<const QLText*, Ref<QLText>> _filledTexts;
    std::unordered_map<const QLText*, Ref<NSMutableArray>> _textPages;
    // Keeps each string it keys by, so no other string takes its address during the run.
    struct KnownPlaceholders {
        Ref<NSAttributedString> string;
        std::shared_ptr<const QLTextPlaceholders> placeholders;
    };
    std::unordered_map<const NSAttributedString*, KnownPlaceholders> _placeholders;
    // Entries of _placeholders asked for lately, by the string's address: the texts of a row ask
    // in turn for every row, and a look here costs no hashing.
    std::array<const KnownPlaceholders*, 32> _recentPlaceholders {};
    // By the date's seconds since the reference date, hashed by their bits: the standard hash
    // of a double runs a byte hash over them, once per date cell.
    struct SecondsHash {
        std::size_t operator()(double seconds) const noexcept
        {
            // 0 and -0 are equal keys and must hash alike.
            std::uint64_t bits = seconds == 0 ? 0 : std::bit_cast<std::uint64_t>(seconds);
            return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 32);
        }
    };
    std::unordered_map<double, Ref<NSString>, SecondsHash> _defaultDateStrings;
    Ref<NSMutableDictionary> _dataSourceObjectsDictionary;
    std::unordered_set<std::u16string> _messagesLoggedThisRun;
    Ref<NSMutableArray> _dataBearingObjects;
    Ref<NSMutableArray> _wrappableShapes;
    int _page = 0;
    int _pageMax = 0;
    int _pageBreak = 0;
    int _pageBreakMax = 0;
    int _pageBreakPage = 0;
    int _pageBreakPageMax = 0;
    bool _generatingHTML = false;
    bool _needsPageBreak = false;
    const NSObject* _pinnedElement = nullptr;
};

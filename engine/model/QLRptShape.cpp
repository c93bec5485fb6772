/*
 * Embeds the last page of another document as a child of a shape and carries that document through
 * archiving. Writing leaves the child out and stores the document instead, inline or as a nested
 * package. Reading fetches the document, counts its shapes against a limit and adopts its page
 * again through setDocumentInfo. Process-wide state, opened by the outermost reading scope, lets
 * nested reads share documents and one running count.
 */
#include "engine/model/QLRptShape.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// How deep embedded reports are being read from nested packages right now; process-wide,
// single-threaded by design.
int s_nestingDepth = 0;

class NestedReading {
public:
    // Tying the count to an object's lifetime brings it down again even when reading a nested
    // package raises.
    NestedReading() { ++s_nestingDepth; }
    ~NestedReading() { --s_nestingDepth; }
    NestedReading(const NestedReading&) = delete;
    NestedReading& operator=(const NestedReading&) = delete;
};

// What the outermost reading scope keeps: the documents read from embedded packages by their
// resolved paths, and the shapes embedded pages brought so far.
struct EmbeddedReading {
    std::unordered_map<std::string, Ref<QLDocumentInfo>> documents;
    NSUInteger shapes = 0;
};

// Null while no scope is open; its being null is how a scope knows it is the outermost.
EmbeddedReading* s_embeddedReading = nullptr;

// A document whose pages are copies, for a second shape that embeds the same document: a page
// has one parent.
Ref<QLDocumentInfo> documentWithCopiedPages(const QLDocumentInfo& document)
{
    // The document copy gets a new page array with deep copies, so the pages already adopted by
    // the first shape keep their parent.
    Ref<QLDocumentInfo> copy = static_ref_cast<QLDocumentInfo>(document.copy());
    Ref<NSMutableArray> pages = NSMutableArray::array();
    for (const Ref<NSObject>& page : *document.pages())
        pages->addObject(static_cast<const QLShape&>(*page).copyDeepWithZone());
    copy->setPages(pages);
    return copy;
}

// Puts a shape's children back when it goes, so an archive failure cannot lose them.
class ChildrenSetAside {
public:
    explicit ChildrenSetAside(QLShape& shape) : _shape(shape), _children(shape.children())
    {
        // The children are held by the member before this call empties the shape. setChildren also
        // clears their parent, and the destructor's call sets it again.
        _shape.setChildren(nullptr);
    }
    ~ChildrenSetAside() { _shape.setChildren(_children); }
    ChildrenSetAside(const ChildrenSetAside&) = delete;
    ChildrenSetAside& operator=(const ChildrenSetAside&) = delete;

private:
    QLShape& _shape;
    Ref<NSArray> _children;
};

} // namespace

QLRptShape::EmbeddedReadingScope::EmbeddedReadingScope() : _outermost(!s_embeddedReading)
{
    if (_outermost)
        s_embeddedReading = new EmbeddedReading();
}

QLRptShape::EmbeddedReadingScope::~EmbeddedReadingScope()
{
    // An inner scope leaves the shared state alone, because the outer one still needs its
    // documents and count.
    if (!_outermost)
        return;
    delete s_embeddedReading;
    s_embeddedReading = nullptr;
}

QLRptShape::QLRptShape() = default;

QLRptShape::~QLRptShape() = default;

void QLRptShape::setUpClass(Class& record)
{
    record.addMethod("superSelectable", &QLRptShape::superSelectable);
}

void QLRptShape::setDocumentInfo(Ref<QLDocumentInfo> documentInfo)
{
    // A second document replaces the first one's page instead of stacking another on it.
    if (_documentInfo && _documentInfo->pages()->count() > 0)
        removeChild(static_ref_cast<QLShape>(_documentInfo->pages()->lastObject()));
    // The old page has to be removed before this assignment, as it is found through the old
    // document.
    _documentInfo = std::move(documentInfo);
    if (!_documentInfo || _documentInfo->pages()->count() == 0)
        return;
    Ref<QLShape> page = static_ref_cast<QLShape>(_documentInfo->pages()->lastObject());
    addChild(page);
    page->setTranslationX(0);
    page->setTranslationY(0);
    page->setEverythingStretches();
    // The page's shapes must stretch too, or resizing would change the page and not its contents.
    for (QLShape& child : page->shapes())
        child.setEverythingStretches();
}

Ref<NSString> QLRptShape::embeddedDocumentName() const
{
    // Falls back from the document's file name to this shape's name and then to a fixed name, so
    // the result is never missing for want of a file.
    if (_documentInfo && _documentInfo->filename())
        return _documentInfo->filename()->lastPathComponent();
    if (name())
        return name();
    return NSString::stringWithUTF8String("Embedded.rpt");
}

void QLRptShape::writeToArchiver(QLArchiver& archiver)
{
    {
        // The inner block ends this object's life right after the inherited part is written, so
        // the page is back under its parent before the document itself is archived.
        ChildrenSetAside noChildren(*this);
        QLShape::writeToArchiver(archiver);
    }
    archiver.writeFloatWithName(_animScaleFactor, "ScaleFactor");
    archiver.writeFloatWithName(_animOffset, "Offset");
    archiver.writeFloatWithName(_animGapDelay, "GapDelay");
    if (!_documentInfo)
        return;
    Ref<NSString> documentName = embeddedDocumentName();
    // Readers need this name to find the nested package: they pass it to pathForSideFile just as
    // the code below does.
    archiver.writeStringWithName(documentName.get(), "Name");
    if (!archiver.isFilePackage()) {
        archiver.writeObjectWithName(_documentInfo.get(), "DocumentInfo");
        return;
    }
    Ref<NSString> path = archiver.pathForSideFile(*documentName);
    // The nested package is written by an archiver of its own; this one contributes only the path.
    QLArchiver::archiver()->writeObjectToFilePackage(_documentInfo.get(), *path);
}

void QLRptShape::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    _animScaleFactor = archiver.readFloatWithName("ScaleFactor");
    _animOffset = archiver.readFloatWithName("Offset");
    _animGapDelay = archiver.readFloatWithName("GapDelay");
    if (Ref<QLDocumentInfo> documentInfo = readEmbeddedDocument(archiver))
        setDocumentInfo(documentInfo);
}

Ref<QLDocumentInfo> QLRptShape::readEmbeddedDocument(QLArchiver& archiver)
{
    // Guarantees that the shared state exists for the count below and for readEmbeddedPackage.
    // Inside an outer scope it simply joins that one.
    EmbeddedReadingScope scope;
    Ref<QLDocumentInfo> document;
    if (archiver.isFilePackage()) {
        document = readEmbeddedPackage(archiver);
    } else {
        Ref<NSObject> stored = archiver.readObjectWithName("DocumentInfo");
        if (stored && !dynamic_cast<QLDocumentInfo*>(stored.get()))
            NSException::raiseFormat(NSGenericException, "%@: the document of an embedded report is a %@",
                                     ql::archiveNameForMessages(archiver), stored->className());
        document = static_ref_cast<QLDocumentInfo>(stored);
    }
    if (!document || document->pages()->count() == 0)
        return document;
    auto& page = static_cast<QLShape&>(*document->pages()->lastObject());
    NSUInteger& shapes = s_embeddedReading->shapes;
    // The argument is the remaining allowance plus one, just enough to show an overrun: with
    // 99,990 shapes counted it is 11. The min keeps the unsigned subtraction from wrapping once
    // the count has passed the limit.
    shapes += page.subtreeCount(maximumEmbeddedShapes - std::min(shapes, maximumEmbeddedShapes) + 1);
    if (shapes > maximumEmbeddedShapes)
        NSException::raiseFormat(NSGenericException, "%@: embedded reports bring more than %lu shapes into the template",
                                 ql::archiveNameForMessages(archiver), static_cast<unsigned long>(maximumEmbeddedShapes));
    // A page that already has a parent came from a shared document embedded earlier, so this shape
    // takes copies instead of pulling the page away.
    return page.parent() ? documentWithCopiedPages(*document) : document;
}

Ref<QLDocumentInfo> QLRptShape::readEmbeddedPackage(QLArchiver& archiver)
{
    Ref<NSString> documentName = archiver.readNSStringWithName("Name");
    if (!documentName)
        return nullptr;
    Ref<NSString> path = archiver.pathForSideFile(*documentName);
    // The depth is tested before it is raised: the first package is read at depth 0, the eighth at
    // 7, and a ninth level is refused.
    if (s_nestingDepth >= maximumNestingDepth)
        NSException::raiseFormat(NSGenericException, "%@: embedded reports are nested deeper than %d levels",
                                 ql::archiveNameForMessages(archiver), maximumNestingDepth);
    auto read = s_embeddedReading->documents.find(path->UTF8String());
    if (read != s_embeddedReading->documents.end())
        return read->second;
    NestedReading nested;
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(path.get());
    // Entered only after reading has finished. A package that embeds itself is therefore not found
    // here while it is being read, and the depth limit is what ends the recursion.
    s_embeddedReading->documents.emplace(path->UTF8String(), document);
    return document;
}

/*
 * Loads, stores and completes report documents. A template name is resolved to a path, the path is
 * read through the archiver, and the result is accepted only if it is a document. A single field
 * list drives both writing and reading, which keeps the two directions in step. Documents can be
 * joined page by page; the page placeholders are filled in from each page's position in the array,
 * so that step belongs after the last page has been added.
 */
#include "engine/model/QLDocumentInfo.h"

#include "engine/archive/QLArchiveFields.h"
#include "engine/model/QLModelPrivate.h"
#include "engine/model/QLRptShape.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/PlainPath.h"

#include <cmath>

namespace {

[[noreturn]] void raiseTemplateNotFound(const NSString* nameOrPath)
{
    NSException::raiseFormat(NSGenericException,
                             "The report template \"%@\" could not be found. Make sure if you are specifying the "
                             "template as a name that you don't include the '.rpt' extension (otherwise Quillora "
                             "assumes that the name is a relative or absolute path).",
                             Ref<NSString>(const_cast<NSString*>(nameOrPath)));
}

// Lets only shapes through, because dataSources later casts the pages without checking them.
// setPages does no such check, so its callers have to keep to the same rule.
Ref<NSMutableArray> pagesFromArchive(QLArchiver& archiver, std::string_view key)
{
    Ref<NSObject> object = archiver.readObjectWithName(key);
    // No record gives an empty page array rather than an error; checkPagesCanBeShown raises for
    // such a document later.
    if (!object)
        return NSMutableArray::array();
    auto* array = dynamic_cast<NSArray*>(object.get());
    if (!array)
        NSException::raiseFormat(NSGenericException, "%@: the document's \"Pages\" record is not an array",
                                 ql::archiveNameForMessages(archiver));
    for (const Ref<NSObject>& page : *array) {
        if (!dynamic_cast<QLShape*>(page.get()))
            NSException::raiseFormat(NSGenericException,
                                     "%@: the document's \"Pages\" record holds an object that is not a shape",
                                     ql::archiveNameForMessages(archiver));
    }
    // A mutable array is taken over as read. An immutable one has to be copied, since
    // addPagesFromDocumentInfo appends to the array in place.
    if (auto* mutableArray = dynamic_cast<NSMutableArray*>(array))
        return Ref<NSMutableArray>(mutableArray);
    return NSMutableArray::arrayWithArray(*array);
}

} // namespace

QLDocumentInfo::QLDocumentInfo()
    : _pages(NSMutableArray::array())
    , _stringForNilObject(NSString::stringWithUTF8String("<NA>"))
{
}

// The pages array is shared, so appending pages to a copy extends the original too, until setPages
// gives one of them another array.
QLDocumentInfo::QLDocumentInfo(const QLDocumentInfo& other) = default;

QLDocumentInfo::~QLDocumentInfo() = default;

Ref<QLDocumentInfo> QLDocumentInfo::documentInfoWithNameOrPath(const NSString* nameOrPath)
{
    // Null takes the path branch and ends there in the not-found error, so the lookup below can
    // dereference the name. "Invoice" is looked up as a template name, while "Invoice.rpt" is
    // opened as a relative path.
    if (!nameOrPath || nameOrPath->hasSuffix(".rpt"))
        return documentInfoWithPath(nameOrPath);
    Ref<NSString> path = pathForTemplateName(*nameOrPath);
    if (!path)
        raiseTemplateNotFound(nameOrPath);
    return documentInfoWithPath(path.get());
}

Ref<NSString> QLDocumentInfo::pathForTemplateName(const NSString& name)
{
    // A template name comes from the caller and often from a request: it must not reach outside
    // the resources folder it is looked up in.
    if (!ql::isPlainPathComponent(name))
        NSException::raiseFormat(NSGenericException,
                                 "The report template name \"%@\" must be a plain file name without '/' or a leading '.'",
                                 name);
    Ref<NSString> type = NSString::stringWithUTF8String("rpt");
    // A web host registers this class; looked up by name so the engine does not link it.
    if (Class* webApplicationClass = NSClassFromString("WOApplication")) {
        Value application = webApplicationClass->performClassSelector(SEL("application"));
        NSObject* applicationObject = application.objectValue().get();
        if (!applicationObject)
            return nullptr;
        Value path = applicationObject->performSelector(SEL("pathForResourceNamed:ofType:"),
                                                        Ref<NSObject>(const_cast<NSString*>(&name)), type);
        // The web application's answer is final: when it has no such resource the main bundle
        // isn't tried, and documentInfoWithNameOrPath turns the null into the not-found error.
        return ref_cast<NSString>(path.objectValue());
    }
    return NSBundle::mainBundle()->pathForResource(name, type.get());
}

Ref<QLDocumentInfo> QLDocumentInfo::documentInfoWithPath(const NSString* path)
{
    Ref<NSString> standardizedPath = path ? path->stringByStandardizingPath() : nullptr;
    // Catches a null path as well as a missing file. The error shows the standardized path, which
    // can differ from the text the caller passed.
    if (!standardizedPath || !NSFileManager::defaultManager()->fileExistsAtPath(*standardizedPath))
        raiseTemplateNotFound(standardizedPath.get());
    // Needs its name and its place before the read: it lives until the function returns, so the
    // whole archive is read within the scope. An unnamed temporary would end at once.
    QLRptShape::EmbeddedReadingScope embeddedReading;
    Ref<NSObject> root = QLArchiver::archiver()->readObjectFromFilePackage(*standardizedPath);
    // A broken template must not pass as loaded.
    Ref<QLDocumentInfo> document = ref_cast<QLDocumentInfo>(root);
    if (!document)
        NSException::raiseFormat(NSGenericException, "Archive isn't readable: %@", standardizedPath);
    // The file name isn't among the archived fields, so it has to be set after each load;
    // checkPagesCanBeShown uses it to name the template.
    document->setFilename(standardizedPath);
    return document;
}

void QLDocumentInfo::setFilename(Ref<NSString> filename)
{
    _filename = std::move(filename);
}

void QLDocumentInfo::setPages(Ref<NSMutableArray> pages)
{
    // Pages appended later by addPagesFromDocumentInfo show up in the caller's array too. The
    // array must not be null, since dataSources and resolvePageReferences dereference it.
    _pages = std::move(pages);
}

void QLDocumentInfo::setOrientation(int orientation)
{
    _orientation = orientation;
}

void QLDocumentInfo::setMarginRect(NSRect rect)
{
    _marginRect = rect;
}

void QLDocumentInfo::setShowMargin(bool flag)
{
    _showMargin = flag;
}

void QLDocumentInfo::setShowGrid(bool flag)
{
    _showGrid = flag;
}

void QLDocumentInfo::setSnapToGrid(bool flag)
{
    _snapToGrid = flag;
}

void QLDocumentInfo::setGridSpacing(float spacing)
{
    _gridSpacing = spacing;
}

void QLDocumentInfo::setStringForNilObject(Ref<NSString> string)
{
    // Takes null as given, unlike reading from an archive, which keeps the present string when it
    // finds none.
    _stringForNilObject = std::move(string);
}

void QLDocumentInfo::setPdfFlags(unsigned flags)
{
    _pdfFlags = flags;
}

void QLDocumentInfo::setAnimManager(Ref<NSObject> manager)
{
    _animManager = std::move(manager);
}

void QLDocumentInfo::addShapeWithPageReference(Ref<QLShape> shape)
{
    _shapesWithPageReference->addObject(std::move(shape));
}

void QLDocumentInfo::addShapeWithPageMaxReference(Ref<QLShape> shape)
{
    _shapesWithPageMaxReference->addObject(std::move(shape));
}

void QLDocumentInfo::resolvePageReferences()
{
    // The lists are emptied first, so a shape that registers again while its text changes
    // waits for the next resolution instead of being resolved twice now.
    Ref<NSArray> pageShapes = NSArray::arrayWithArray(*_shapesWithPageReference);
    Ref<NSArray> pageMaxShapes = NSArray::arrayWithArray(*_shapesWithPageMaxReference);
    _shapesWithPageReference->removeAllObjects();
    _shapesWithPageMaxReference->removeAllObjects();

    Ref<NSString> pagePlaceholder = NSString::stringWithUTF8String("@Page@");
    Ref<NSString> invalidPage = NSString::stringWithUTF8String("<Invalid Page Number>");
    for (const Ref<NSObject>& object : *pageShapes) {
        auto& shape = static_cast<QLShape&>(*object);
        // The page number is the position of the shape's root in _pages plus 1, compared by
        // identity: a root at index 2 gives "3". A root that isn't among the pages, such as that
        // of a page since taken out, gives the invalid-page text instead.
        NSUInteger index = _pages->indexOfObjectIdenticalTo(&shape.rootShape());
        if (index == NSNotFound)
            shape.replaceStringWithString(*pagePlaceholder, *invalidPage);
        else
            shape.replaceStringWithString(*pagePlaceholder,
                                          *NSString::stringWithFormat("%d", static_cast<int>(index) + 1));
    }
    Ref<NSString> pageMaxPlaceholder = NSString::stringWithUTF8String("@PageMax@");
    // The count is taken now, and resolved shapes have left the list, so pages added afterwards
    // don't change a total already filled in.
    Ref<NSString> pageCount = NSString::stringWithFormat("%d", static_cast<int>(_pages->count()));
    for (const Ref<NSObject>& object : *pageMaxShapes)
        static_cast<QLShape&>(*object).replaceStringWithString(*pageMaxPlaceholder, *pageCount);
}

// The reference lists travel with the pages so that a later resolvePageReferences numbers them by
// their new place: the first page of other, appended to 3 pages, becomes page 4. Resolve after
// joining, not before, or the shapes already carry the numbers of their old document. The other
// document keeps its own lists.
void QLDocumentInfo::addPagesFromDocumentInfo(const QLDocumentInfo& other)
{
    // Copied first: the other document may be this one.
    Ref<NSArray> pages = NSArray::arrayWithArray(*other._pages);
    Ref<NSArray> pageShapes = NSArray::arrayWithArray(*other._shapesWithPageReference);
    Ref<NSArray> pageMaxShapes = NSArray::arrayWithArray(*other._shapesWithPageMaxReference);
    _pages->addObjectsFromArray(*pages);
    _shapesWithPageReference->addObjectsFromArray(*pageShapes);
    _shapesWithPageMaxReference->addObjectsFromArray(*pageMaxShapes);
}

void QLDocumentInfo::checkPagesCanBeShown() const
{
    Ref<NSString> name = _filename ? _filename : NSString::stringWithUTF8String("(without a file)");
    if (!_pages || _pages->count() == 0)
        NSException::raiseFormat(NSGenericException, "The report template %@ has no pages", name);
    for (NSUInteger index = 0; index < _pages->count(); ++index) {
        // A null entry or one that isn't a shape counts as 0 by 0 and raises below. The size test
        // is a negated "all of these hold", so NaN, for which each comparison is false, is refused
        // as well. A page of 0.5 by 800 raises, one of 1 by 1 passes.
        auto* page = dynamic_cast<const QLShape*>(_pages->objectAtIndex(index).get());
        float width = page ? page->width() : 0;
        float height = page ? page->height() : 0;
        // Page boxes are written in whole points: a smaller page would have none.
        if (!(width >= 1 && height >= 1 && std::isfinite(width) && std::isfinite(height)))
            NSException::raiseFormat(NSGenericException,
                                     "The report template %@ has a page of width %g and height %g; pages need to be "
                                     "at least 1 point wide and high",
                                     name, width, height);
    }
}

Ref<NSMutableArray> QLDocumentInfo::dataSources() const
{
    // One array is handed to page after page, so each page adds to what the earlier ones found. It
    // is built anew on each call and not cached, so callers that need it repeatedly should hold on
    // to it.
    Ref<NSMutableArray> dataSources = NSMutableArray::array();
    for (const Ref<NSObject>& page : *_pages)
        static_cast<QLShape&>(*page).getDataSources(*dataSources);
    return dataSources;
}

// Collects the data sources of all pages for each lookup. When two share an entity name the first
// in page order wins; sources that don't answer entityName are passed over, and null means no
// match.
Ref<NSObject> QLDocumentInfo::dataSourceWithEntityNamed(const NSString& entityName) const
{
    SEL entityNameSelector("entityName");
    Ref<NSMutableArray> candidates = dataSources();
    for (const Ref<NSObject>& dataSource : *candidates) {
        if (!dataSource->respondsToSelector(entityNameSelector))
            continue;
        Value name = dataSource->performSelector(entityNameSelector);
        if (ql::isEqualObjects(name.objectValue().get(), &entityName))
            return dataSource;
    }
    return nullptr;
}

// A field added here is both written and read. The file name, the animation record and the page
// reference lists aren't listed, so they don't survive a round trip through an archive.
template <class Fields>
void QLDocumentInfo::archiveFields(Fields& fields)
{
    fields.custom(
        "Pages", [this](QLArchiver& archiver, std::string_view key) { archiver.writeObjectWithName(_pages.get(), key); },
        [this](QLArchiver& archiver, std::string_view key) { _pages = pagesFromArchive(archiver, key); });
    fields.value("Orientation", _orientation);
    fields.value("MarginRect", _marginRect);
    fields.flag("DrawMargin", _showMargin);
    fields.flag("ShowGrid", _showGrid);
    fields.flag("SnapToGrid", _snapToGrid);
    fields.value("GridSpacing", _gridSpacing);
    // Absent, the document keeps its own string for nil values.
    fields.string("NilObjectString", _stringForNilObject, [this](Ref<NSString> string) {
        if (string)
            _stringForNilObject = std::move(string);
    });
    fields.value("PDFGenerationFlags", _pdfFlags);
    // Older documents list their data sources here; reading them registers them by entity
    // name, and the shapes that use them hold their own references.
    fields.custom(
        "DataSources", [](QLArchiver&, std::string_view) {},
        [](QLArchiver& archiver, std::string_view key) { archiver.readObjectWithName(key); });
    fields.custom(
        "AnimationManager",
        [this](QLArchiver& archiver, std::string_view key) { archiver.writeObjectWithName(_animManager.get(), key); },
        [this](QLArchiver& archiver, std::string_view key) { readAnimationManager(archiver, key); });
}

void QLDocumentInfo::writeToArchiver(QLArchiver& archiver)
{
    archiver.setVersion(archiveVersion);
    QLArchiveWriter writer(archiver);
    archiveFields(writer);
}

void QLDocumentInfo::initWithArchiver(QLArchiver& archiver)
{
    // Tested before any field is read, so a refused record leaves the document as it was
    // constructed. Version 21 still loads, 22 raises.
    if (archiver.version() > maximumReadableVersion)
        NSException::raise(NSGenericException, "This document was created with a post 2.1 version of Quillora and "
                                                "cannot be read with the current version.");
    QLArchiveReader reader(archiver);
    archiveFields(reader);
}

void QLDocumentInfo::readAnimationManager(QLArchiver& archiver, std::string_view key)
{
    if (!archiver.hasValueNamed(key))
        return;
    // The raw record is inspected first, because the class has to be known to exist and to be
    // archivable before readObjectWithName is asked to rebuild the object.
    Ref<NSObject> stored = archiver.currentDict()->objectForKey(key);
    auto* record = dynamic_cast<NSDictionary*>(stored.get());
    // A stored value that isn't a dictionary skips the class check and goes straight to
    // readObjectWithName.
    if (record) {
        auto* className = dynamic_cast<NSString*>(record->objectForKey("Class").get());
        Class* managerClass = nullptr;
        if (className) {
            // The name is tried as stored and then with "QL" in front, so "AnimationManager" also
            // finds a class QLAnimationManager. A record without a "Class" string leaves
            // managerClass null and is kept as a plain record below.
            managerClass = NSClassFromString(className);
            if (!managerClass)
                managerClass = NSClassFromString("QL" + className->UTF8String());
        }
        // The engine has no animation manager class: it keeps the record as read, so such a
        // template still loads.
        if (!managerClass || !QLArchiver::isArchivableClass(managerClass)) {
            _animationRecord = stored;
            return;
        }
    }
    setAnimManager(archiver.readObjectWithName(key));
}

#include "engine/model/QLRptShape.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"

namespace {

// How deep embedded reports are being read from nested packages right now; process-wide,
// single-threaded by design.
int s_nestingDepth = 0;

class NestedReading {
public:
    NestedReading() { ++s_nestingDepth; }
    ~NestedReading() { --s_nestingDepth; }
    NestedReading(const NestedReading&) = delete;
    NestedReading& operator=(const NestedReading&) = delete;
};

// Puts a shape's children back when it goes, so an archive failure cannot lose them.
class ChildrenSetAside {
public:
    explicit ChildrenSetAside(QLShape& shape) : _shape(shape), _children(shape.children())
    {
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
    _documentInfo = std::move(documentInfo);
    if (!_documentInfo || _documentInfo->pages()->count() == 0)
        return;
    Ref<QLShape> page = static_ref_cast<QLShape>(_documentInfo->pages()->lastObject());
    addChild(page);
    page->setTranslationX(0);
    page->setTranslationY(0);
    page->setEverythingStretches();
    for (QLShape& child : page->shapes())
        child.setEverythingStretches();
}

Ref<NSString> QLRptShape::embeddedDocumentName() const
{
    if (_documentInfo && _documentInfo->filename())
        return _documentInfo->filename()->lastPathComponent();
    if (name())
        return name();
    return NSString::stringWithUTF8String("Embedded.rpt");
}

void QLRptShape::writeToArchiver(QLArchiver& archiver)
{
    {
        ChildrenSetAside noChildren(*this);
        QLShape::writeToArchiver(archiver);
    }
    archiver.writeFloatWithName(_animScaleFactor, "ScaleFactor");
    archiver.writeFloatWithName(_animOffset, "Offset");
    archiver.writeFloatWithName(_animGapDelay, "GapDelay");
    if (!_documentInfo)
        return;
    Ref<NSString> documentName = embeddedDocumentName();
    archiver.writeStringWithName(documentName.get(), "Name");
    if (!archiver.isFilePackage()) {
        archiver.writeObjectWithName(_documentInfo.get(), "DocumentInfo");
        return;
    }
    Ref<NSString> path = archiver.pathForSideFile(*documentName);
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
    if (!archiver.isFilePackage()) {
        Ref<NSObject> stored = archiver.readObjectWithName("DocumentInfo");
        if (stored && !dynamic_cast<QLDocumentInfo*>(stored.get()))
            NSException::raiseFormat(NSGenericException, "%@: the document of an embedded report is a %@",
                                     archiveNameForMessages(archiver), stored->className());
        return static_ref_cast<QLDocumentInfo>(stored);
    }
    Ref<NSString> documentName = archiver.readNSStringWithName("Name");
    if (!documentName)
        return nullptr;
    Ref<NSString> path = archiver.pathForSideFile(*documentName);
    if (s_nestingDepth >= maximumNestingDepth)
        NSException::raiseFormat(NSGenericException, "%@: embedded reports are nested deeper than %d levels",
                                 archiveNameForMessages(archiver), maximumNestingDepth);
    NestedReading nested;
    return QLDocumentInfo::documentInfoWithPath(path.get());
}

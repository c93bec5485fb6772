// QLDocumentInfo: the document: its pages (each a root QLShape) and the page settings that the
// designer shows and the writers use. Templates and finished reports are both documents.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "engine/foundation/QLCopiedArray.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class NSData;
class QLShape;

class QL_EXPORT QLDocumentInfo : public NSObject, public QLArchiving {
    QL_OBJECT(QLDocumentInfo, NSObject)
public:
    // The version written into the document's record; records above maximumReadableVersion
    // come from a later release and are refused.
    static constexpr int archiveVersion = 2;
    static constexpr int maximumReadableVersion = 21;

    ~QLDocumentInfo() override;

    // A string not ending in ".rpt" is a template name (one plain file name), found among the
    // web application's resources when a class "WOApplication" exists, else among the main
    // bundle's; anything else is a path.
    static Ref<QLDocumentInfo> documentInfoWithNameOrPath(const NSString* nameOrPath);
    // The path of the template of that name; nil when there is none. Raises for a name that is
    // not one plain file name.
    static Ref<NSString> pathForTemplateName(const NSString& name);
    // Raises when nothing is at the path or the package holds no readable document.
    static Ref<QLDocumentInfo> documentInfoWithPath(const NSString* path);

    const Ref<NSString>& filename() const { return _filename; }
    void setFilename(Ref<NSString> filename);
    // The very array given is kept, not a copy.
    const Ref<NSMutableArray>& pages() const { return _pages; }
    void setPages(Ref<NSMutableArray> pages);
    // 0 portrait, 1 landscape.
    int orientation() const { return _orientation; }
    void setOrientation(int orientation);
    NSRect marginRect() const { return _marginRect; }
    void setMarginRect(NSRect rect);
    bool showMargin() const { return _showMargin; }
    void setShowMargin(bool flag);
    bool showGrid() const { return _showGrid; }
    void setShowGrid(bool flag);
    bool snapToGrid() const { return _snapToGrid; }
    void setSnapToGrid(bool flag);
    // In inches.
    float gridSpacing() const { return _gridSpacing; }
    void setGridSpacing(float spacing);
    const Ref<NSString>& stringForNilObject() const { return _stringForNilObject; }
    void setStringForNilObject(Ref<NSString> string);
    unsigned pdfFlags() const { return _pdfFlags; }
    void setPdfFlags(unsigned flags);
    // The designer's animation manager; shared with copies.
    const Ref<NSObject>& animManager() const { return _animManager; }
    void setAnimManager(Ref<NSObject> manager);
    // The designer's animation record of a template read where its class does not exist (the
    // engine): kept as the plain record read, not rebuilt and not written back.
    const Ref<NSObject>& animationRecord() const { return _animationRecord; }

    // Filled shapes that still hold "@Page@" / "@PageMax@".
    void addShapeWithPageReference(Ref<QLShape> shape);
    void addShapeWithPageMaxReference(Ref<QLShape> shape);
    const Ref<NSMutableArray>& shapesWithPageReference() const { return _shapesWithPageReference.array(); }
    const Ref<NSMutableArray>& shapesWithPageMaxReference() const { return _shapesWithPageMaxReference.array(); }
    // Fills in the page numbers once; the lists are empty afterwards.
    void resolvePageReferences();
    void addPagesFromDocumentInfo(const QLDocumentInfo& other);

    // Each distinct data source of the pages once, in page and tree order.
    Ref<NSMutableArray> dataSources() const;
    Ref<NSObject> dataSourceWithEntityNamed(const NSString& entityName) const;

    // Raises, naming the template, when the document has no pages or a page whose width or
    // height is not a positive number: no output format can show such a document.
    void checkPagesCanBeShown() const;

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLDocumentInfo(PSGeneration): engine/report/QLDocumentInfo+PSGeneration.cpp
    // The PostScript bundle of the framework, loaded once; raises "Couldn't Find PostScript
    // Bundle" or "Couldn't load main class of PostScript bundle", and tries again next time.
    static void loadPostScriptBundle();
    // The filled document as PostScript, or printed, through the bundle's class "QLPSView".
    Ref<NSData> PSData();
    void print();
    // The same PostScript written to the open file as its pages are drawn: the document is never
    // held whole. A failed write raises NSFileHandleOperationException with the reason.
    void writePS(int fileDescriptor);

protected:
    QLDocumentInfo();
    // copy: shares file name, pages array, nil string and animation manager; the reference
    // lists are the copy's own.
    QLDocumentInfo(const QLDocumentInfo& other);

private:
    // Every archived field once, for QLArchiveWriter and QLArchiveReader (QLArchiveFields.h).
    template <class Fields>
    void archiveFields(Fields& fields);
    void readAnimationManager(QLArchiver& archiver, std::string_view key);

    Ref<NSString> _filename;
    Ref<NSMutableArray> _pages;
    int _orientation = 0;
    NSRect _marginRect;
    bool _showMargin = true;
    bool _showGrid = false;
    bool _snapToGrid = false;
    float _gridSpacing = 0.125f;
    Ref<NSString> _stringForNilObject;
    Ref<NSObject> _animManager;
    Ref<NSObject> _animationRecord;
    unsigned _pdfFlags = 13;
    QLCopiedArray _shapesWithPageReference;
    QLCopiedArray _shapesWithPageMaxReference;
};

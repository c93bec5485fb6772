// QLRptShape: an embedded report: the last page of another template document shown inside the
// shape and stretched with it. In a file package the embedded document is a nested package.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

class QLDocumentInfo;

class QL_EXPORT QLRptShape : public QLShape {
    QL_OBJECT(QLRptShape, QLShape)
protected:
    QLRptShape();
    QLRptShape(const QLRptShape&) = default;

public:
    // Embedded reports read from packages may nest this deep; deeper ones are refused, so a
    // package cannot make reading endless.
    static constexpr int maximumNestingDepth = 8;
    // Embedded pages bring at most this many shapes into one template (counted with their
    // subtrees, each time a page is embedded); more is refused, so embedding a package many
    // times on every level cannot multiply without bound.
    static constexpr NSUInteger maximumEmbeddedShapes = 100000;

    // While one exists (reading a template makes one; the outermost one counts), each embedded
    // package is read once and shared, and embedded shapes are counted. Process-wide,
    // single-threaded by design.
    class EmbeddedReadingScope {
    public:
        EmbeddedReadingScope();
        ~EmbeddedReadingScope();
        EmbeddedReadingScope(const EmbeddedReadingScope&) = delete;
        EmbeddedReadingScope& operator=(const EmbeddedReadingScope&) = delete;

    private:
        bool _outermost;
    };

    ~QLRptShape() override;
    static void setUpClass(Class& record);

    const Ref<QLDocumentInfo>& documentInfo() const { return _documentInfo; }
    // Keeps the document and adds its last page as a child that follows every resize of the
    // shape. A document without pages adds no child.
    void setDocumentInfo(Ref<QLDocumentInfo> documentInfo);
    // The designer's animation of the embedded document; stored directly, nothing recorded.
    float animScaleFactor() const { return _animScaleFactor; }
    void setAnimScaleFactor(float factor) { _animScaleFactor = factor; }
    float animOffset() const { return _animOffset; }
    void setAnimOffset(float offset) { _animOffset = offset; }
    float animGapDelay() const { return _animGapDelay; }
    void setAnimGapDelay(float delay) { _animGapDelay = delay; }
    // Asked by the designer's selection tool.
    bool superSelectable() const { return true; }

    // The children are not written: the only child is the embedded page, rebuilt on reading.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    // The name the embedded document is written under: its file's last path component.
    Ref<NSString> embeddedDocumentName() const;
    Ref<QLDocumentInfo> readEmbeddedDocument(QLArchiver& archiver);
    Ref<QLDocumentInfo> readEmbeddedPackage(QLArchiver& archiver);

    Ref<QLDocumentInfo> _documentInfo;
    float _animScaleFactor = 1;
    float _animOffset = 0;
    float _animGapDelay = 0;
};

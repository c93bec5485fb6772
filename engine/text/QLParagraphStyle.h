// QLParagraphStyle: the engine's paragraph settings for text layout: line and paragraph
// spacing, indents, minimum line height, alignment (0 left, 1 right, 2 centred) and tab stops.
// Immutable; the designer's paragraph styles convert to it (nonAppKitVersion) and templates
// hold it under the window system's class name.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"

#include <span>
#include <vector>

class QLArchiver;

class QL_EXPORT QLParagraphStyle : public NSObject, public QLArchiving {
    QL_OBJECT(QLParagraphStyle, NSObject)
public:
    ~QLParagraphStyle() override;
    // Registers "nonAppKitVersion".
    static void setUpClass(Class& record);

    // Everything 0, left aligned, 12 tab stops every 28 points; shared for the process.
    static Ref<QLParagraphStyle> defaultParagraphStyle();

    float lineSpacing() const { return _lineSpacing; }
    float paragraphSpacing() const { return _paragraphSpacing; }
    float headIndent() const { return _headIndent; }
    // Above 0 a position from the line's left edge; 0 or less counts back from its right edge.
    float tailIndent() const { return _tailIndent; }
    float firstLineHeadIndent() const { return _firstLineHeadIndent; }
    float minimumLineHeight() const { return _minimumLineHeight; }
    int alignment() const { return _alignment; }
    // Tab-stop positions in points, ascending.
    std::span<const float> getTabStops() const { return _tabs; }
    // The stops usable on a line of that width starting at that position: from the first stop
    // at or after the start up to, not including, the first at or after the right limit.
    std::span<const float> getTabStopsInLineWidthLineStart(float lineWidth, float lineStart) const;
    Ref<QLParagraphStyle> nonAppKitVersion() const { return Ref<QLParagraphStyle>(const_cast<QLParagraphStyle*>(this)); }

    // Equal when every value and tab stop is equal.
    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;

    // Templates hold the designer's records (class "NSMutableParagraphStyle"): the six spacings
    // and indents (written when not 0), "Alignment" and "TabStops" (written when they differ
    // from the default's); a record without tab stops reads with the default's.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    QLParagraphStyle();
    // The tab stops are the locations of the tab objects (QLTextTab) in the array; nil gives none.
    QLParagraphStyle(float lineSpacing, float paragraphSpacing, float headIndent, float tailIndent,
                     float firstLineHeadIndent, float minimumLineHeight, int alignment, const NSArray* tabStops);
    QLParagraphStyle(const QLParagraphStyle& other) = default;

private:
    void setTabStops(const NSArray* tabStops);
    // Every archived field once, for QLArchiveWriter and QLArchiveReader (QLArchiveFields.h).
    template <class Fields>
    void archiveFields(Fields& fields);

    float _lineSpacing = 0;
    float _paragraphSpacing = 0;
    float _headIndent = 0;
    float _tailIndent = 0;
    float _firstLineHeadIndent = 0;
    float _minimumLineHeight = 0;
    int _alignment = 0;
    std::vector<float> _tabs;
};

// NSParagraphStyle: how the lines of a paragraph are spaced, indented, aligned and tabbed;
// NSMutableParagraphStyle adds the setters. The default style: no spacing or indents, natural
// alignment, twelve left tab stops every 28 points.
#pragma once

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"

enum NSTextAlignment : int {
    NSLeftTextAlignment = 0,
    NSRightTextAlignment = 1,
    NSCenterTextAlignment = 2,
    NSJustifiedTextAlignment = 3,
    NSNaturalTextAlignment = 4,
};

class NSParagraphStyle : public NSObject {
    QL_OBJECT(NSParagraphStyle, NSObject)
public:
    ~NSParagraphStyle() override;

    static Ref<NSParagraphStyle> defaultParagraphStyle();

    float lineSpacing() const { return _lineSpacing; }
    float paragraphSpacing() const { return _paragraphSpacing; }
    float headIndent() const { return _headIndent; }
    float tailIndent() const { return _tailIndent; }
    float firstLineHeadIndent() const { return _firstLineHeadIndent; }
    float minimumLineHeight() const { return _minimumLineHeight; }
    float maximumLineHeight() const { return _maximumLineHeight; }
    NSTextAlignment alignment() const { return _alignment; }
    int lineBreakMode() const { return _lineBreakMode; }
    // NSTextTab objects, by location.
    const Ref<NSArray>& tabStops() const { return _tabStops; }

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // An immutable style is its own copy.
    Ref<NSObject> copyWithZone() const override;
    Ref<NSObject> mutableCopy() const override;

protected:
    NSParagraphStyle();
    NSParagraphStyle(const NSParagraphStyle& other);

    float _lineSpacing = 0;
    float _paragraphSpacing = 0;
    float _headIndent = 0;
    float _tailIndent = 0;
    float _firstLineHeadIndent = 0;
    float _minimumLineHeight = 0;
    float _maximumLineHeight = 0;
    NSTextAlignment _alignment = NSNaturalTextAlignment;
    int _lineBreakMode = 0;
    Ref<NSArray> _tabStops;
};

class NSMutableParagraphStyle : public NSParagraphStyle {
    QL_OBJECT(NSMutableParagraphStyle, NSParagraphStyle)
public:
    ~NSMutableParagraphStyle() override;

    // A mutable copy of the default style.
    static Ref<NSMutableParagraphStyle> paragraphStyle();

    void setLineSpacing(float value) { _lineSpacing = value; }
    void setParagraphSpacing(float value) { _paragraphSpacing = value; }
    void setHeadIndent(float value) { _headIndent = value; }
    void setTailIndent(float value) { _tailIndent = value; }
    void setFirstLineHeadIndent(float value) { _firstLineHeadIndent = value; }
    void setMinimumLineHeight(float value) { _minimumLineHeight = value; }
    void setMaximumLineHeight(float value) { _maximumLineHeight = value; }
    void setAlignment(NSTextAlignment alignment) { _alignment = alignment; }
    void setLineBreakMode(int mode) { _lineBreakMode = mode; }
    // Sorted by location; nil is no tab stops.
    void setTabStops(const NSArray* tabStops);

    // The copy is immutable.
    Ref<NSObject> copyWithZone() const override;

protected:
    NSMutableParagraphStyle();
    explicit NSMutableParagraphStyle(const NSParagraphStyle& other);
    NSMutableParagraphStyle(const NSMutableParagraphStyle&) = default;
};

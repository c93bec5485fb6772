#include "engine/model/QLText.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/text/QLTextLayout.h"

namespace {

// The messages a text records and replays.
constexpr const char* setAttributedStringName = "setAttributedString:";
constexpr const char* setDrawsSelectionRectName = "setDrawsSelectionRect:";
constexpr const char* setWrapsName = "setWraps:";
constexpr const char* setVerticalAlignmentName = "setVerticalAlignment:";

// The side insets that keep glyphs off the box's edges.
constexpr float horizontalInset = 2;

} // namespace

QLText::QLText() = default;

QLText::~QLText() = default;

void QLText::setUpClass(Class& record)
{
    record.addMethod(setAttributedStringName, &QLText::setAttributedString);
    record.addMethod(setDrawsSelectionRectName, &QLText::setDrawsSelectionRect);
    record.addMethod(setWrapsName, &QLText::setWraps);
    record.addMethod(setVerticalAlignmentName, &QLText::setVerticalAlignment);
}

void QLText::setAttributedString(Ref<NSAttributedString> string)
{
    ::recordUndo(*this, SEL(setAttributedStringName), {Value::ofObject(_attributedString)});
    _attributedString = std::move(string);
    _desiredHeight = -1;
    setNeedsDisplay(true);
}

void QLText::setDrawsSelectionRect(bool flag)
{
    ::recordUndo(*this, SEL(setDrawsSelectionRectName), {Value::ofBool(_drawsSelectionRect)});
    _drawsSelectionRect = flag;
}

void QLText::setWraps(bool flag)
{
    ::recordUndo(*this, SEL(setWrapsName), {Value::ofBool(_wraps)});
    _wraps = flag;
}

void QLText::setVerticalAlignment(int alignment)
{
    ::recordUndo(*this, SEL(setVerticalAlignmentName), {Value::ofInt(_verticalAlignment)});
    setNeedsDisplay(true);
    _verticalAlignment = alignment;
}

NSRect QLText::textLayoutRect() const
{
    return NSInsetRect(bounds(), horizontalInset, 0);
}

NSUInteger QLText::startingLayoutIndex() const
{
    return 0;
}

Ref<QLTextLayout> QLText::beginTextLayout() const
{
    Ref<NSAttributedString> string = attributedString();
    if (!string)
        return nullptr;
    Ref<QLTextLayout> layout = sharedInstance<QLTextLayout>();
    NSUInteger startingIndex = startingLayoutIndex();
    layout->setTextFrame(textLayoutRect());
    layout->setHorizontallyResizable(false);
    layout->setVerticallyResizable(false);
    layout->setVerticalAlignment(_verticalAlignment);
    layout->setAttributedString(string);
    layout->setStartingLayoutIndex(startingIndex);
    layout->startLayout();
    return layout;
}

NSUInteger QLText::endingLayoutIndex() const
{
    Ref<QLTextLayout> layout = beginTextLayout();
    return layout ? layout->endingLayoutIndex() : 0;
}

NSUInteger QLText::totalGlyphs() const
{
    Ref<QLTextLayout> layout = beginTextLayout();
    return layout ? layout->textLength() : 0;
}

void QLText::sizeToFit(NSSize maximumSize)
{
    if (!widthSizesToFit() && !heightSizesToFit())
        return;
    Ref<QLTextLayout> layout = sharedInstance<QLTextLayout>();
    layout->setTextFrame(textLayoutRect());
    layout->setHorizontallyResizable(widthSizesToFit());
    layout->setVerticallyResizable(heightSizesToFit());
    layout->setMinSize(bounds().size);
    layout->setMaxSize(maximumSize);
    layout->setAttributedString(_attributedString);
    layout->setStartingLayoutIndex(startingLayoutIndex());
    layout->startLayout();
    NSSize laidOut = layout->textFrame().size;
    // The layout's frame lacks the two side insets.
    if (laidOut.width + 2 * horizontalInset != width() || laidOut.height != height())
        setSizeUsingGrowthFlags(NSMakeSize(laidOut.width + 2 * horizontalInset, laidOut.height));
}

Ref<NSString> QLText::description() const
{
    Ref<NSString> text = _attributedString ? _attributedString->string() : NSString::string();
    return NSString::stringWithFormat("%@\n\t%@", QLShape::description(), text);
}

void QLText::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    archiver.writeObjectWithName(_attributedString.get(), "String");
    if (_drawsSelectionRect)
        archiver.writeBOOLWithName(true, "DrawsSelectionRect");
    if (_wraps)
        archiver.writeBOOLWithName(true, "Wraps");
    if (_verticalAlignment != 0)
        archiver.writeIntWithName(_verticalAlignment, "VerticalAlignment");
}

void QLText::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    setAttributedString(archiver.readObjectWithName<NSAttributedString>("String"));
    _drawsSelectionRect = archiver.readBOOLWithName("DrawsSelectionRect");
    _wraps = archiver.readBOOLWithName("Wraps");
    _verticalAlignment = archiver.readIntWithName("VerticalAlignment");
}

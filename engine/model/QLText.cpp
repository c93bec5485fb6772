/*
 * Implements a text box that stores an attributed string and lays it out with the one text layout
 * shared by the process. Setters record the old value for undo before changing it, and the
 * archiver methods save and restore the same state. Because the layout is shared, the code here
 * sets its frame, string and start index anew before starting it, and the results must be read
 * before another text starts a layout. The end of the last layout is cached, since a chain of
 * overflow pieces asks for it repeatedly.
 */
#include "engine/model/QLText.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/text/QLTextLayout.h"

namespace {

// Pool blocks are aligned to blockAlignment and no further, so a member with a stricter alignment
// has to stop the build here.
static_assert(alignof(QLText) <= FixedSizePool::blockAlignment);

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

FixedSizePool& QLText::pool()
{
    // Never destroyed: texts may outlive the end of main.
    static FixedSizePool& pool = *new FixedSizePool(sizeof(QLText));
    return pool;
}

// Registers the setters under the same constants that the undo records use, so a recorded message
// finds its method on replay. A new undoable setter needs both.
void QLText::setUpClass(Class& record)
{
    record.addMethod(setAttributedStringName, &QLText::setAttributedString);
    record.addMethod(setDrawsSelectionRectName, &QLText::setDrawsSelectionRect);
    record.addMethod(setWrapsName, &QLText::setWraps);
    record.addMethod(setVerticalAlignmentName, &QLText::setVerticalAlignment);
}

void QLText::setAttributedString(Ref<NSAttributedString> string)
{
    // Must run before the assignment, because the record takes the value still held in the field.
    if (ql::isRecordingUndo())
        ql::recordUndo(*this, SEL(setAttributedStringName), {Value::ofObject(_attributedString)});
    _attributedString = std::move(string);
    // A negative height marks it as not computed. The cached layout end needs no reset, as it is
    // compared with the current string on use.
    _desiredHeight = -1;
    setNeedsDisplay(true);
}

void QLText::setDrawsSelectionRect(bool flag)
{
    if (ql::isRecordingUndo())
        ql::recordUndo(*this, SEL(setDrawsSelectionRectName), {Value::ofBool(_drawsSelectionRect)});
    _drawsSelectionRect = flag;
}

void QLText::setWraps(bool flag)
{
    if (ql::isRecordingUndo())
        ql::recordUndo(*this, SEL(setWrapsName), {Value::ofBool(_wraps)});
    _wraps = flag;
}

void QLText::setVerticalAlignment(int alignment)
{
    if (ql::isRecordingUndo())
        ql::recordUndo(*this, SEL(setVerticalAlignmentName), {Value::ofInt(_verticalAlignment)});
    setNeedsDisplay(true);
    _verticalAlignment = alignment;
}

// A box 100 wide gives a layout rectangle 96 wide that starts 2 further right; the height is
// unchanged.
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
    // Asked first: the previous text of an overflow text lays out in the same shared layout.
    return beginTextLayoutFrom(startingLayoutIndex());
}

Ref<QLTextLayout> QLText::beginTextLayoutFrom(NSUInteger startingIndex) const
{
    // Goes through the virtual getter, so a subclass can supply the string. A null string returns
    // before the shared layout is touched.
    Ref<NSAttributedString> string = attributedString();
    if (!string)
        return nullptr;
    // Shared instances live as long as the process: looked up once, not once per text.
    static QLTextLayout& shared = *ql::sharedInstance<QLTextLayout>();
    Ref<QLTextLayout> layout(&shared);
    layout->setTextFrame(textLayoutRect());
    // With growth off in both directions the frame stays the size of the box, and the ending index
    // tells where the text stopped fitting.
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
    Ref<NSAttributedString> string = attributedString();
    return string ? endingLayoutIndexFrom(startingLayoutIndex(), string) : 0;
}

// The string must be non-null and the one attributedString() returns: it serves as the cache key,
// while the layout itself fetches the string again.
NSUInteger QLText::endingLayoutIndexFrom(NSUInteger start, const Ref<NSAttributedString>& string) const
{
    NSRect frame = textLayoutRect();
    const Ref<const LaidOutEnd>& known = _laidOutEnd;
    // Every input of the layout has to match. Strings are compared by address, which is reliable
    // because the cache entry keeps its string alive and the address cannot be reused.
    if (known && known->string.get() == string.get() && known->frame == frame
        && known->verticalAlignment == _verticalAlignment && known->start == start)
        return known->end;
    NSUInteger end = beginTextLayoutFrom(start)->endingLayoutIndex();
    // A mutable string may change without this text noticing.
    if (string->classObject() == NSAttributedString::staticClass()) {
        auto* laidOut = new LaidOutEnd {string, frame, _verticalAlignment, start, end};
        // The count starts at 0; this raises it to 1, the reference that adopt takes over without
        // adding another.
        laidOut->retain();
        _laidOutEnd = Ref<const LaidOutEnd>::adopt(laidOut);
    }
    return end;
}

NSUInteger QLText::totalGlyphs() const
{
    Ref<QLTextLayout> layout = beginTextLayout();
    return layout ? layout->textLength() : 0;
}

void QLText::sizeToFit(NSSize maximumSize)
{
    // With neither flag set the box keeps its size and no layout is run.
    if (!widthSizesToFit() && !heightSizesToFit())
        return;
    // Asked first: the previous text of an overflow text lays out in the same shared layout.
    NSUInteger startingIndex = startingLayoutIndex();
    Ref<QLTextLayout> layout = ql::sharedInstance<QLTextLayout>();
    layout->setTextFrame(textLayoutRect());
    layout->setHorizontallyResizable(widthSizesToFit());
    layout->setVerticallyResizable(heightSizesToFit());
    layout->setMinSize(bounds().size);
    layout->setMaxSize(maximumSize);
    layout->setAttributedString(_attributedString);
    layout->setStartingLayoutIndex(startingIndex);
    layout->startLayout();
    // The layout works without the insets, so a laid-out width of 120 is compared with, and stored
    // as, a box width of 124. An unchanged size skips the setter.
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
    // The string is written in every case, the remaining values only when they differ from their
    // defaults of false and 0.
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
    // The string goes through its setter, which also resets the desired height. The other three
    // fields are stored directly, so reading them records no undo.
    setAttributedString(archiver.readObjectWithName<NSAttributedString>("String"));
    _drawsSelectionRect = archiver.readBOOLWithName("DrawsSelectionRect");
    _wraps = archiver.readBOOLWithName("Wraps");
    _verticalAlignment = archiver.readIntWithName("VerticalAlignment");
}

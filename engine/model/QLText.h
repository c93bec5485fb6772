// QLText: a text box: an attributed string laid out inside the shape's bounds by the shared text
// layout. A wrapping text continues on following report pages through QLOverflowText pieces.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/FixedSizePool.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSAttributedString.h"

#include <cstddef>

class QLTextLayout;

class QL_EXPORT QLText : public QLShape {
    QL_OBJECT(QLText, QLShape)
protected:
    QLText();
    QLText(const QLText&) = default;

public:
    ~QLText() override;
    static void setUpClass(Class& record);
    // A filled report holds a text per cell: texts of this class's size come from a pool.
    static void* operator new(std::size_t size) { return pool().allocate(size); }
    static void operator delete(void* pointer, std::size_t size) noexcept { pool().deallocate(pointer, size); }

    virtual Ref<NSAttributedString> attributedString() const { return _attributedString; }
    // Records the old string for undo; no equality test, no locked guard. Forgets the desired
    // height computed for the old string.
    void setAttributedString(Ref<NSAttributedString> string);
    bool drawsSelectionRect() const { return _drawsSelectionRect; }
    void setDrawsSelectionRect(bool flag);
    bool wraps() const { return _wraps; }
    void setWraps(bool flag);
    // Handed to the text layout: 0 top, 1 middle, 2 bottom.
    int verticalAlignment() const { return _verticalAlignment; }
    void setVerticalAlignment(int alignment);

    // The bounds inset by 2 on the left and on the right.
    NSRect textLayoutRect() const;
    // The first character this box shows; overflow texts start where the previous box stopped.
    virtual NSUInteger startingLayoutIndex() const;
    // The shared layout, laid out for this text and ready for the fragment walk; nil without a
    // string. A caller finishes its walk before another text begins a layout.
    Ref<QLTextLayout> beginTextLayout() const;
    // The first character that did not fit (NSNotFound when all did); 0 without a string.
    NSUInteger endingLayoutIndex() const;
    // The same for the string laid out from the index given, which the caller knows already
    // (the pieces of a chain share one string).
    NSUInteger endingLayoutIndexFrom(NSUInteger startingIndex, const Ref<NSAttributedString>& string) const;
    // The length of the laid-out text; 0 without a string.
    NSUInteger totalGlyphs() const;
    // Grows or shrinks the box to its text, by the sizes-to-fit flags, up to the maximum size.
    void sizeToFit(NSSize maximumSize);

    Ref<NSString> description() const override;
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLText(Reports): engine/report/QLText+Reports.cpp
    // The copy with its "@key@" placeholders substituted from the current run.
    Ref<QLText> filledCopy2();
    // A wrapping text answers its piece for the run's current sub-page (nil past the last).
    Ref<QLShape> filledCopy() override;
    // A wrapping text makes its pieces and registers as a wrappable shape.
    void preprocessReports() override;
    void postprocessReports() override;
    int totalNumberOfPages() override;
    int totalPageBreaks() override;
    int totalPagesForPageBreak(int pageBreak) override;
    void replaceStringWithString(const NSString& target, const NSString& replacement) override;
    // The height the text needs in its width, computed once: the height itself when the text
    // fits, else the laid-out height rounded up plus 1.
    float desiredHeight() override;
    // The pieces of a wrapping template text for the template page being filled (the filled
    // text, then its overflow pieces), kept by the current run; nil outside a run.
    static Ref<NSMutableArray> textPagesForText(const QLText& text);

private:
    static FixedSizePool& pool();

    // What endingLayoutIndex last answered and what it was laid out from. Kept only for a string
    // that cannot change, so a chain of overflow pieces is laid out once and not once per piece.
    // Counted in place, without the atomic count and second pointer of a shared_ptr: every filled
    // cell copies the pointer.
    struct LaidOutEnd {
        Ref<NSAttributedString> string;
        NSRect frame;
        int verticalAlignment = 0;
        NSUInteger start = 0;
        NSUInteger end = 0;
        mutable unsigned count = 0;

        void retain() const noexcept { ++count; }
        void release() const noexcept
        {
            if (--count == 0)
                delete this;
        }
    };
    Ref<QLTextLayout> beginTextLayoutFrom(NSUInteger startingIndex) const;

    // The flags first: they take the padding at the end of QLShape, which keeps a text (a report
    // holds one per filled cell) in a smaller allocation.
    bool _drawsSelectionRect = false;
    bool _wraps = false;
    Ref<NSAttributedString> _attributedString;
    // Shared by copies, never changed (a new answer replaces it): a report holds a copy of a
    // text per filled cell, and most are never asked.
    mutable Ref<const LaidOutEnd> _laidOutEnd;
    float _desiredHeight = -1;
    int _verticalAlignment = 0;
};

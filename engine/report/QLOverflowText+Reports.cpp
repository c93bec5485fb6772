// QLOverflowText(Reports): a continuation box of a template shows the rest of the filled text.
#include "engine/model/QLOverflowText.h"

#include "engine/report/QuilloraRun.h"

Ref<QLShape> QLOverflowText::filledCopy()
{
    if (wraps())
        return QLText::filledCopy();
    // Its own text is never shown, so there is nothing to substitute.
    Ref<QLOverflowText> copy = static_ref_cast<QLOverflowText>(QLShape::filledCopy());
    QuilloraRun* run = quillora();
    if (!run)
        return copy;
    if (_previousText) {
        if (Ref<QLText> filledPrevious = run->filledTextForTemplateText(*_previousText))
            copy->setPreviousText(filledPrevious);
    }
    run->noteFilledText(*this, copy);
    return copy;
}

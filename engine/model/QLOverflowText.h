// QLOverflowText: a text box that shows the part of another text that did not fit into it; a
// chain of them continues one text over several boxes (and a wrapping text over report pages).
#pragma once

#include "engine/model/QLText.h"
#include "platform/foundation/Export.h"

class QL_EXPORT QLOverflowText : public QLText {
    QL_OBJECT(QLOverflowText, QLText)
protected:
    QLOverflowText();
    QLOverflowText(const QLOverflowText&) = default;

public:
    ~QLOverflowText() override;
    static void setUpClass(Class& record);

    const Ref<QLText>& previousText() const { return _previousText; }
    // Nothing is recorded. A text that continues this one, directly or through others, is
    // refused (NSInvalidArgumentException): the chain would never end.
    void setPreviousText(Ref<QLText> text);

    // The previous text's string; the inherited field is not used.
    Ref<NSAttributedString> attributedString() const override;
    // Where the previous text stopped.
    NSUInteger startingLayoutIndex() const override;
    // Asked by the designer's selection tool.
    bool superSelectable() const { return false; }

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLOverflowText(Reports): engine/report/QLOverflowText+Reports.cpp
    // The copy continues the filled copy of its previous text when that text was filled
    // earlier on the same report page, not the template's text.
    Ref<QLShape> filledCopy() override;

private:
    Ref<QLText> _previousText;
};

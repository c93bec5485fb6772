/*
 * Continues one text across several boxes by linking each box back to the text before it. The
 * string comes from the first text through the links, and the starting index is found by laying
 * out the earlier pieces in order. Both walks need a chain that ends, so the setter refuses
 * circles and archive reading goes through that setter.
 */
#include "engine/model/QLOverflowText.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"

#include <vector>

QLOverflowText::QLOverflowText() = default;

QLOverflowText::~QLOverflowText() = default;

void QLOverflowText::setUpClass(Class& record)
{
    record.addMethod("superSelectable", &QLOverflowText::superSelectable);
}

void QLOverflowText::setPreviousText(Ref<QLText> text)
{
    if (_previousText == text)
        return;
    // Follows the links back until a text that is not an overflow text, or an overflow text
    // without a predecessor. The member is assigned only after the walk, so a refused text leaves
    // the old link in place. Null skips the loop and clears the link.
    for (const QLText* link = text.get(); link;) {
        if (link == this)
            NSException::raise(NSInvalidArgumentException, "QLOverflowText: a text cannot continue itself");
        auto* overflow = dynamic_cast<const QLOverflowText*>(link);
        link = overflow ? overflow->_previousText.get() : nullptr;
    }
    _previousText = std::move(text);
}

Ref<NSAttributedString> QLOverflowText::attributedString() const
{
    return _previousText ? _previousText->attributedString() : nullptr;
}

NSUInteger QLOverflowText::startingLayoutIndex() const
{
    // The chain is walked once from its first text, each piece starting where the one before it
    // ended, rather than each piece asking the one before it again.
    std::vector<const QLText*> chain;
    for (const QLText* link = _previousText.get(); link;) {
        chain.push_back(link);
        auto* overflow = dynamic_cast<const QLOverflowText*>(link);
        link = overflow ? overflow->_previousText.get() : nullptr;
    }
    if (chain.empty())
        return 0;
    // The vector runs from nearest to farthest, so its back is the first text, whose string serves
    // all the pieces.
    Ref<NSAttributedString> string = chain.back()->attributedString();
    if (!string)
        return 0;
    NSUInteger start = dynamic_cast<const QLOverflowText*>(chain.back()) ? 0 : chain.back()->startingLayoutIndex();
    // Goes from the first text towards this one. If the first ends at 120 and the second, started
    // at 120, ends at 200, this text starts at 200.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link)
        start = (*link)->endingLayoutIndexFrom(start, string);
    return start;
}

void QLOverflowText::writeToArchiver(QLArchiver& archiver)
{
    QLText::writeToArchiver(archiver);
    archiver.writeObjectWithName(_previousText.get(), "PreviousText");
}

void QLOverflowText::initWithArchiver(QLArchiver& archiver)
{
    QLText::initWithArchiver(archiver);
    Ref<NSObject> previous = archiver.readObjectWithName("PreviousText");
    if (previous && !dynamic_cast<QLText*>(previous.get()))
        NSException::raiseFormat(NSGenericException, "%@: the previous text of an overflow text is a %@",
                                 ql::archiveNameForMessages(archiver),
                                 previous->className());
    try {
        // The setter's circle check also covers archived links; its exception is replaced by one
        // that names the archive.
        setPreviousText(static_ref_cast<QLText>(previous));
    } catch (const NSException&) {
        NSException::raiseFormat(NSGenericException, "%@: overflow texts continue each other in a circle",
                                 ql::archiveNameForMessages(archiver));
    }
}

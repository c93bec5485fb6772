/*
 * Rebuilds a kit paragraph style as an engine one: the measures are passed on unchanged, the tab
 * stops are made anew in the same order, and the alignment is narrowed.
 */
#include "postscript/PSViewAppKitInterface.h"

#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextTab.h"
#include "platform/foundation/NSArray.h"
#include "platform/kit/NSParagraphStyle.h"
#include "platform/kit/NSTextTab.h"

Ref<QLParagraphStyle> ql::nonAppKitVersion(const NSParagraphStyle& style)
{
    Ref<NSMutableArray> tabs = NSMutableArray::array();
    if (style.tabStops()) {
        for (const Ref<NSObject>& object : *style.tabStops()) {
            if (auto* tab = dynamic_cast<NSTextTab*>(object.get()))
                tabs->addObject(make<QLTextTab>(tab->location(), static_cast<int>(tab->tabStopType())));
        }
    }
    // Right and centre go over as the kit's own numbers, so the engine has to number these two
    // alike; justified text, for one, becomes 0.
    int alignment = style.alignment() == NSRightTextAlignment || style.alignment() == NSCenterTextAlignment
        ? static_cast<int>(style.alignment())
        : 0;
    return make<QLParagraphStyle>(style.lineSpacing(), style.paragraphSpacing(), style.headIndent(), style.tailIndent(),
                                  style.firstLineHeadIndent(), style.minimumLineHeight(), alignment, tabs.get());
}

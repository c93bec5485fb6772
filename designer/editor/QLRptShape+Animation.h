// QLRptShape(Animation): an embedded report's own animation follows the animation of the
// document it is placed in, shifted by the shape's offset, scaled by its factor and paused for
// its gap delay after each of its own cycles.
#pragma once

class QLAnimationManager;
class QLDocumentInfo;
class QLRptShape;

namespace ql {

// -[QLRptShape animationDidUpdate:]: sets the time of the embedded document's manager from the
// outer manager's time (its seconds played while it runs). Nothing without an embedded
// manager; a cycle plus gap of 0 or less is taken without the gap, with a message.
void animationDidUpdate(QLRptShape& shape, QLAnimationManager& outer);
// Makes every embedded report on the document's pages a delegate of the manager.
void addEmbeddedReportsAsDelegates(const QLDocumentInfo& document, QLAnimationManager& manager);
// Registers "animationDidUpdate:" and "bogus" (joins the process-wide animManager) on QLRptShape.
void registerEmbeddedReportAnimation();

} // namespace ql

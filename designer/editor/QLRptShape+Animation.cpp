/*
 * Drives the animation of embedded reports from the animation of the document around them. Shapes
 * are first made delegates of the outer manager by walking the pages; each update then converts
 * the outer time into the embedded manager's time, leaving out the gaps between cycles.
 */
#include "designer/editor/QLRptShape+Animation.h"

#include "designer/editor/QLAnimationManager.h"

#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLRptShape.h"
#include "platform/foundation/Class.h"
#include "platform/foundation/NSLog.h"

#include <cmath>

namespace {

void joinProcessAnimation(QLRptShape& shape)
{
    if (QLAnimationManager* manager = QLAnimationManager::processAnimManager())
        manager->addDelegate(Ref<NSObject>(&shape));
}

void addShapesAsDelegates(QLShape& shape, QLAnimationManager& manager)
{
    // Children are searched even below a match, so reports nested in groups at any depth join too.
    if (dynamic_cast<QLRptShape*>(&shape))
        manager.addDelegate(Ref<NSObject>(&shape));
    for (NSUInteger index = 0; index < shape.childCount(); ++index)
        addShapesAsDelegates(shape.childAtIndex(index), manager);
}

} // namespace

void ql::animationDidUpdate(QLRptShape& shape, QLAnimationManager& outer)
{
    QLDocumentInfo* document = shape.documentInfo().get();
    auto* inner = document ? dynamic_cast<QLAnimationManager*>(document->animManager().get()) : nullptr;
    // A manager that is its own outer one would otherwise set its time in answer to its own
    // update.
    if (!inner || inner == &outer)
        return;
    double o = outer.running() ? outer.secondsElapsed() : outer.time();
    double t = (o - shape.animOffset()) * shape.animScaleFactor();
    double cycle = inner->backAndForth() ? 2 * inner->maxTime() : inner->maxTime();
    // The gap is given in outer time, so it takes the same factor as t.
    double gap = shape.animGapDelay() * shape.animScaleFactor();
    // Written as a negation so that a NaN sum is caught as well.
    if (!(cycle + gap > 0)) {
        NSLog("Embedded report animation: a cycle of %g with a gap of %g never ends; the gap is left out", cycle, gap);
        gap = 0;
    }
    double period = cycle + gap;
    if (!std::isfinite(t) || !(period > 0))
        return;
    double n = std::trunc(t / period);
    // With a cycle of 4 and a gap of 1, t = 7 gives n = 1 and lies before 9, so the time set is 6:
    // the time played without gaps, not wrapped to one cycle. At t = 9.5 the gap has begun and the
    // time goes to 0.
    if (t > 0 && t < n * period + cycle) {
        inner->setTime(t - n * gap);
        return;
    }
    // Reached before the start and during a gap; the check spares a repeated set on every update.
    if (inner->time() != 0)
        inner->setTime(0);
}

void ql::addEmbeddedReportsAsDelegates(const QLDocumentInfo& document, QLAnimationManager& manager)
{
    for (const Ref<NSObject>& page : *document.pages()) {
        if (auto* shape = dynamic_cast<QLShape*>(page.get()))
            addShapesAsDelegates(*shape, manager);
    }
}

void ql::registerEmbeddedReportAnimation()
{
    Class& record = *QLRptShape::staticClass();
    record.addMethod("animationDidUpdate:", +[](QLRptShape& shape, QLAnimationManager* outer) {
        if (outer)
            animationDidUpdate(shape, *outer);
    });
    record.addMethod("bogus", +[](QLRptShape& shape) { joinProcessAnimation(shape); });
}

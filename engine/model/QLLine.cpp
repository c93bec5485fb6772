/*
 * Draws one diagonal of the bounds as a stroke, 1 wide at first.
 */
#include "engine/model/QLLine.h"

#include "engine/graphics/QLMutablePath.h"
#include "engine/graphics/QLStroke.h"
#include "engine/model/QLChangeRecording.h"

QLLine::QLLine()
{
    QLUndoRegistrationDisabled quiet;
    setStroke(QLStroke::strokeWithColorLineWidth(strokeColor(), 1));
}

QLLine::~QLLine() = default;

Ref<QLPath> QLLine::path() const
{
    // A width of 100 and a height of -40 give (-50, 20) to (50, -20).
    return QLPath::linePathWithStartPointEndPoint(NSMakePoint(-width() / 2, -height() / 2),
                                                  NSMakePoint(width() / 2, height() / 2));
}

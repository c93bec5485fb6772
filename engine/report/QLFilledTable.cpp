/*
 * Takes a filled page's height from its children's bounds during an HTML run, and from QLShape
 * otherwise.
 */
#include "engine/report/QLFilledTable.h"

#include "engine/report/QuilloraRun.h"

QLFilledTable::QLFilledTable() = default;

QLFilledTable::~QLFilledTable() = default;

float QLFilledTable::desiredHeight()
{
    QuilloraRun* run = quillora();
    if (run && run->generatingHTML())
        return boundsOfChildren().size.height;
    return QLShape::desiredHeight();
}

#include "engine/report/QLFilledTable.h"

#include "engine/report/Quillora.h"

QLFilledTable::QLFilledTable() = default;

QLFilledTable::~QLFilledTable() = default;

float QLFilledTable::desiredHeight()
{
    Quillora* run = quillora();
    if (run && run->generatingHTML())
        return boundsOfChildren().size.height;
    return QLShape::desiredHeight();
}

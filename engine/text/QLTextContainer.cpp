/*
 * Saves and restores one rectangle under a single key, which writer and reader must spell alike.
 */
#include "engine/text/QLTextContainer.h"

#include "engine/archive/QLArchiver.h"

QLTextContainer::~QLTextContainer() = default;

void QLTextContainer::writeToArchiver(QLArchiver& archiver)
{
    archiver.writeRectWithName(_frame, "frame");
}

void QLTextContainer::initWithArchiver(QLArchiver& archiver)
{
    _frame = archiver.readRectWithName("frame");
}

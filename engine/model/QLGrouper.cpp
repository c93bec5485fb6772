/*
 * Turns the two archived arrays of a grouping record into mutable ones.
 */
#include "engine/model/QLGrouper.h"

#include "engine/archive/QLArchiver.h"

QLGrouper::QLGrouper() = default;

QLGrouper::~QLGrouper() = default;

void QLGrouper::initWithArchiver(QLArchiver& archiver)
{
    // An absent array leaves its member nil.
    if (auto keys = archiver.readObjectWithName<NSArray>("Groups"))
        _groupingKeys = NSMutableArray::arrayWithArray(*keys);
    if (auto orderings = archiver.readObjectWithName<NSArray>("SortOrderings"))
        _sortOrderings = NSMutableArray::arrayWithArray(*orderings);
}

// QLGrouper: the grouping record of old templates; a table read from one takes its grouping keys
// and sort orderings. Read, never written.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"

class QLGrouper : public NSObject, public QLArchiving {
    QL_OBJECT(QLGrouper, NSObject)
protected:
    QLGrouper();
    QLGrouper(const QLGrouper&) = default;

public:
    ~QLGrouper() override;

    const Ref<NSMutableArray>& groupingKeys() const { return _groupingKeys; }
    const Ref<NSMutableArray>& sortOrderings() const { return _sortOrderings; }

    // "Groups" and "SortOrderings".
    void initWithArchiver(QLArchiver& archiver) override;

private:
    Ref<NSMutableArray> _groupingKeys;
    Ref<NSMutableArray> _sortOrderings;
};

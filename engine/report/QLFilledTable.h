// QLFilledTable: one page of a filled table: the table's (or its table group's) frame, stroke and
// fill, holding the filled rows stacked from its top edge downwards.
#pragma once

#include "engine/model/QLShape.h"

class QLFilledTable : public QLShape {
    QL_OBJECT(QLFilledTable, QLShape)
protected:
    QLFilledTable();
    QLFilledTable(const QLFilledTable&) = default;

public:
    ~QLFilledTable() override;

    // While the run writes HTML the page grows to hold all its rows.
    float desiredHeight() override;
};

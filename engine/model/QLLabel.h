// QLLabel: the template of one mailing label, the only child of a label sheet (QLLabels). It holds
// the texts and shapes of a label; the sheet fills one copy of it per object.
#pragma once

#include "engine/model/QLShape.h"

class QLLabel : public QLShape {
    QL_OBJECT(QLLabel, QLShape)
protected:
    QLLabel();
    QLLabel(const QLLabel&) = default;

public:
    ~QLLabel() override;
};

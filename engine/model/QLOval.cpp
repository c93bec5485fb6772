/*
 * Supplies a unit oval as the shape's outline and switches the stroke on without registering undo.
 */
#include "engine/model/QLOval.h"

#include "engine/graphics/QLPath.h"
#include "engine/model/QLChangeRecording.h"

QLOval::QLOval()
{
    QLUndoRegistrationDisabled quiet;
    setDrawsStroke(true);
}

QLOval::~QLOval() = default;

Ref<QLPath> QLOval::path() const
{
    return QLPath::unitOvalPath();
}

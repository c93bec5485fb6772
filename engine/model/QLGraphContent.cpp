/*
 * Keeps the path that filling sets and offers it through the path() override.
 */
#include "engine/model/QLGraphContent.h"

#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLChangeRecording.h"

QLGraphContent::QLGraphContent()
{
    QLUndoRegistrationDisabled quiet;
    setDrawsFill(true);
    setColor(QLColor::lightGrayColor());
    setDrawsStroke(true);
}

// Both contents then refer to one mutable path; setPath replaces the reference in the receiver
// alone.
QLGraphContent::QLGraphContent(const QLGraphContent& other) : QLShape(other), _path(other._path)
{
}

QLGraphContent::~QLGraphContent() = default;

Ref<QLPath> QLGraphContent::path() const
{
    return _path;
}

void QLGraphContent::setPath(Ref<QLMutablePath> path)
{
    _path = std::move(path);
}

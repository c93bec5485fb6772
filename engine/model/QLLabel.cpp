/*
 * Adds no state or behaviour of its own to QLShape.
 */
#include "engine/model/QLLabel.h"

QLLabel::QLLabel() = default;

QLLabel::~QLLabel() = default;

/*
 * Defines the destructor out of line, with nothing of its own to release.
 */
#include "platform/dps/DPSFontResources.h"

DPSFontResources::~DPSFontResources() = default;

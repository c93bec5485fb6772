/*
 * Defines construction and destruction for a context whose backend hooks do nothing.
 */
#include "platform/dps/DPSNullContext.h"

DPSNullContext::DPSNullContext() = default;

DPSNullContext::~DPSNullContext() = default;

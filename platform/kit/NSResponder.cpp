/*
 * Defines a responder's default construction and destruction; a new one has no next responder.
 */
#include "platform/kit/NSResponder.h"

NSResponder::NSResponder() = default;

NSResponder::~NSResponder() = default;

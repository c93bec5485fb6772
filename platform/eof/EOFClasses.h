// Registers the Enterprise-Objects classes by name (NSClassFromString), with the array method
// "filteredArrayUsingQualifier:", so that code that only knows the names ("EOQualifier",
// "EOGenericRecord") finds them. A host program that links this library calls it once at
// start-up, after the engine's registration.
#pragma once

#include "platform/foundation/Export.h"

void registerEOFClasses();

// The same, under a plain name: the entry point by which the engine registers the classes of the
// module it loads.
extern "C" QL_EXPORT void EOFRegisterClasses();

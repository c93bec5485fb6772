// Registers the platform stand-in classes by name (NSClassFromString). Called once at start-up.
#pragma once

void registerFoundationClasses();

// Registers the window-system classes by name and the image representations the kit reads.
#pragma once

void registerKitClasses();

// Registers the inspectors' classes and their interface files (rebuilt in code): "QLInspector",
// "ShapeInspector", "SurfaceInspector", "LocationSizeInspector", "RollScaleSkewInspector" and
// "AutosizingInspector".
#pragma once

void registerInspectorClasses();

// Registers the inspectors' classes and their interface files (rebuilt in code): "QLInspector",
// "ShapeInspector", "SurfaceInspector", "LocationSizeInspector", "RollScaleSkewInspector",
// "AutosizingInspector" and "UndoInspector".
#pragma once

void registerInspectorClasses();

// Registers the inspectors' classes and their interface files (rebuilt in code): "QLInspector",
// "ShapeInspector", "SurfaceInspector", "LocationSizeInspector", "RollScaleSkewInspector",
// "AutosizingInspector", "UndoInspector" and "DVInspector".
#pragma once

void registerInspectorClasses();

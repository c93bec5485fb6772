// The tools' inspector interface files, rebuilt in code: "QLRectTool" (the rounding radius),
// "QLImageTool" (an image's name, type and page number) and "QLRptShapeTool" (how an embedded
// report animates). Each connects the tool's outlets and sends the controls' actions to it.
#pragma once

void registerToolInspectorFiles();

// The shape inspectors of the tools, interface files rebuilt in code and named by the tool's
// bundle: "QLRect" (the rounding radius), "QLImage" (an image's name, type and page number)
// and "QLRptShape" (how an embedded report animates). The selection tool shows them for a
// selection of one kind; each connects the tool's outlets and sends the controls' actions to it.
#pragma once

void registerToolInspectorFiles();

// The window server on Qt 6: on-screen windows whose views draw into a backing store through a
// QPainter, input from Qt turned into the kit's events, the main menu in each document window,
// the modal panels as Qt dialogs, and the pasteboard mirrored to the system clipboard. The
// header is free of Qt: the application only makes the server and installs it.
//
//   WindowServer::installServer(makeQtWindowServer(argc, argv, fontResources));
#pragma once

#include "platform/dps/DPSFontResources.h"
#include "platform/kit/back/WindowServer.h"

#include <memory>

// Makes the Qt application (one per process) and the server around it. The font resources
// give the screen the metrics and outlines of the fonts it draws text in; without them text
// is not drawn.
std::unique_ptr<WindowServer> makeQtWindowServer(int& argc, char** argv, Ref<DPSFontResources> fontResources);

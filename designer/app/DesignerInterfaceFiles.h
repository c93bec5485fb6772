// The designer's interface files, rebuilt in code: "MainMenu" (the delegate, the main menu and
// the welcome panel), "Document" (a document window with its scroll view, rulers and editing
// view) and "InfoPanel".
#pragma once

void registerDesignerInterfaceFiles();

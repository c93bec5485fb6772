// The designer's interface files, rebuilt in code: "MainMenu" (the delegate, the main menu and
// the welcome panel), "WelcomePanel" (the welcome panel alone, shown again when no document is
// left), "Document" (a document window with its scroll view, rulers and editing view) and
// "InfoPanel".
#pragma once

void registerDesignerInterfaceFiles();

// PanelServer: the window server's modal panels: alerts, open and save panels, the page-layout,
// print, font and colour panels, a panel asking for a line of text, and pop-up menus. The kit's panel classes
// describe what to ask and read the answer back; the Qt server shows dialogs, and tests install
// a ScriptedPanels that answers from a script.
#pragma once

#include "platform/foundation/NSGeometry.h"

#include <optional>
#include <string>
#include <vector>

// Alert buttons, as NSRunAlertPanel answers them.
inline constexpr int NSAlertDefaultReturn = 1;
inline constexpr int NSAlertAlternateReturn = 0;
inline constexpr int NSAlertOtherReturn = -1;
// Panel buttons.
inline constexpr int NSOKButton = 1;
inline constexpr int NSCancelButton = 0;

struct AlertPanelRequest {
    std::string title;
    std::string message;
    // An empty title means no such button; the default button is never empty ("OK").
    std::string defaultButton;
    std::string alternateButton;
    std::string otherButton;
};

struct FilePanelRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    std::string title;
    // Where the panel starts; empty for the panel's own choice.
    std::string directory;
    std::string file;
    // File extensions the user may choose; empty for any.
    std::vector<std::string> types;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
};

struct FilePanelAnswer {
    int button = NSCancelButton;
    // Absolute paths; one unless the panel allowed several.
    std::vector<std::string> filenames;
};

// What the page-layout panel shows and the user changes: the paper, the orientation and, when
// the caller asks for them, the four margins in the displayed unit.
struct PageLayoutRequest {
    std::string paperName;
    NSSize paperSize;
    // 0 portrait, 1 landscape.
    int orientation = 0;
    std::vector<std::string> paperNames;
    bool showsMargins = false;
    float leftMargin = 0;
    float rightMargin = 0;
    float topMargin = 0;
    float bottomMargin = 0;
    // Points per displayed unit (72 for inches).
    float unitConversion = 72;
};

// What the print panel shows and the user changes: the printer and the number of copies.
struct PrintPanelRequest {
    // Empty for the system's default printer.
    std::string printerName;
    int copies = 1;
};

struct FontPanelRequest {
    std::string fontName;
    float pointSize = 12;
    std::vector<std::string> fontNames;
};

struct FontPanelAnswer {
    std::string fontName;
    float pointSize = 12;
};

// An RGB colour with alpha, each component 0 to 1: what the colour panel shows and answers.
struct PanelColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

struct ColorPanelRequest {
    PanelColor color;
    bool showsAlpha = false;
};

struct InputPanelRequest {
    std::string title;
    std::string message;
    std::string text;
    std::string okButton;
    std::string cancelButton;
};

// A menu to pop up: its items with their submenus, at a screen point (y up).
struct MenuEntry {
    std::string title;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    std::vector<MenuEntry> submenu;
};

struct PopUpMenuRequest {
    std::vector<MenuEntry> items;
    NSPoint screenLocation;
    // The item to put under the pointer; -1 for none.
    int highlightedIndex = -1;
};

class PanelServer {
public:
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;
    virtual ~PanelServer();

    virtual int runAlertPanel(const AlertPanelRequest& request) = 0;
    virtual FilePanelAnswer runFilePanel(const FilePanelRequest& request) = 0;
    // NSOKButton with the request changed to the user's choice, or NSCancelButton.
    virtual int runPageLayoutPanel(PageLayoutRequest& request) = 0;
    // NSOKButton with the request changed to the user's choice, or NSCancelButton.
    virtual int runPrintPanel(PrintPanelRequest& request) = 0;
    // Nothing when cancelled.
    virtual std::optional<FontPanelAnswer> runFontPanel(const FontPanelRequest& request) = 0;
    virtual std::optional<std::string> runInputPanel(const InputPanelRequest& request) = 0;
    // Nothing when cancelled.
    virtual std::optional<PanelColor> runColorPanel(const ColorPanelRequest& request) = 0;
    // The path of indexes to the chosen item (outer menu first); empty when none was chosen.
    virtual std::vector<int> popUpMenu(const PopUpMenuRequest& request) = 0;

protected:
    PanelServer() = default;
};

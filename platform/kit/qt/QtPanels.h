// The Qt window server's modal panels: alerts, file panels, the page-layout, print, font and
// input panels as Qt dialogs, and pop-up menus. While one runs, the kit's work for the modal-panel
// mode (delayed redisplay) keeps running.
#pragma once

#include "platform/kit/back/PanelServer.h"

namespace ql::qt {

class QtPanels final : public PanelServer {
public:
    QtPanels();
    ~QtPanels() override;

    int runAlertPanel(const AlertPanelRequest& request) override;
    FilePanelAnswer runFilePanel(const FilePanelRequest& request) override;
    int runPageLayoutPanel(PageLayoutRequest& request) override;
    int runPrintPanel(PrintPanelRequest& request) override;
    std::optional<FontPanelAnswer> runFontPanel(const FontPanelRequest& request) override;
    std::optional<std::string> runInputPanel(const InputPanelRequest& request) override;
    std::optional<PanelColor> runColorPanel(const ColorPanelRequest& request) override;
    std::vector<int> popUpMenu(const PopUpMenuRequest& request) override;
};

} // namespace ql::qt

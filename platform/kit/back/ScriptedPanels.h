// ScriptedPanels: a panel server that answers from a script instead of a person: each kind of
// panel takes its answers in the order they were given, and every request is kept for the test
// to check. A panel that nobody answered raises NSInternalInconsistencyException naming it.
//
//   auto panels = std::make_unique<ScriptedPanels>();
//   panels->answerAlert(NSAlertAlternateReturn);          // "Quit Anyway"
//   ScriptedPanels& script = WindowServer::sharedServer().installPanels(std::move(panels));
#pragma once

#include "platform/kit/back/PanelServer.h"

#include <deque>
#include <functional>

class ScriptedPanels final : public PanelServer {
public:
    ScriptedPanels();
    ~ScriptedPanels() override;

    void answerAlert(int button);
    void answerFilePanel(FilePanelAnswer answer);
    // The callable may change the request, as the user would, and answers the button.
    void answerPageLayoutPanel(std::function<int(PageLayoutRequest&)> answer);
    void answerPrintPanel(std::function<int(PrintPanelRequest&)> answer);
    void answerFontPanel(std::optional<FontPanelAnswer> answer);
    void answerInputPanel(std::optional<std::string> answer);
    void answerColorPanel(std::optional<PanelColor> answer);
    void answerPopUpMenu(std::vector<int> path);

    const std::vector<AlertPanelRequest>& alerts() const { return _alerts; }
    const std::vector<FilePanelRequest>& filePanels() const { return _filePanels; }
    const std::vector<PageLayoutRequest>& pageLayoutPanels() const { return _pageLayouts; }
    const std::vector<PrintPanelRequest>& printPanels() const { return _printPanels; }
    const std::vector<FontPanelRequest>& fontPanels() const { return _fontPanels; }
    const std::vector<InputPanelRequest>& inputPanels() const { return _inputPanels; }
    const std::vector<ColorPanelRequest>& colorPanels() const { return _colorPanels; }
    const std::vector<PopUpMenuRequest>& popUpMenus() const { return _menus; }
    // Whether every answer given was used.
    bool allAnswersUsed() const;

    int runAlertPanel(const AlertPanelRequest& request) override;
    FilePanelAnswer runFilePanel(const FilePanelRequest& request) override;
    int runPageLayoutPanel(PageLayoutRequest& request) override;
    int runPrintPanel(PrintPanelRequest& request) override;
    std::optional<FontPanelAnswer> runFontPanel(const FontPanelRequest& request) override;
    std::optional<std::string> runInputPanel(const InputPanelRequest& request) override;
    std::optional<PanelColor> runColorPanel(const ColorPanelRequest& request) override;
    std::vector<int> popUpMenu(const PopUpMenuRequest& request) override;

private:
    std::deque<int> _alertAnswers;
    std::deque<FilePanelAnswer> _fileAnswers;
    std::deque<std::function<int(PageLayoutRequest&)>> _pageLayoutAnswers;
    std::deque<std::function<int(PrintPanelRequest&)>> _printAnswers;
    std::deque<std::optional<FontPanelAnswer>> _fontAnswers;
    std::deque<std::optional<std::string>> _inputAnswers;
    std::deque<std::optional<PanelColor>> _colorAnswers;
    std::deque<std::vector<int>> _menuAnswers;
    std::vector<AlertPanelRequest> _alerts;
    std::vector<FilePanelRequest> _filePanels;
    std::vector<PageLayoutRequest> _pageLayouts;
    std::vector<PrintPanelRequest> _printPanels;
    std::vector<FontPanelRequest> _fontPanels;
    std::vector<InputPanelRequest> _inputPanels;
    std::vector<ColorPanelRequest> _colorPanels;
    std::vector<PopUpMenuRequest> _menus;
};

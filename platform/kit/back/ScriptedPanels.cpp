/*
 * Replays prepared answers through one queue per kind of panel. The answer methods append to a
 * queue; the matching run method first records the request, then takes the oldest answer with
 * takeAnswer. The order is kept within a kind but not between kinds. Page-layout and print answers
 * are callables, because those panels report the choice by changing the request.
 */
#include "platform/kit/back/ScriptedPanels.h"

#include "platform/foundation/NSException.h"

namespace {

template <class T>
T takeAnswer(std::deque<T>& answers, const std::string& what)
{
    // The check must precede front(), which is undefined on an empty deque. The text in what names
    // the panel in the exception.
    if (answers.empty())
        NSException::raise(NSInternalInconsistencyException, "ScriptedPanels: no answer for " + what);
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

// The base class destructor is defined here for every panel server, so NoPanels depends on it too.
PanelServer::~PanelServer() = default;

ScriptedPanels::ScriptedPanels() = default;

ScriptedPanels::~ScriptedPanels() = default;

void ScriptedPanels::answerAlert(int button)
{
    _alertAnswers.push_back(button);
}

void ScriptedPanels::answerFilePanel(FilePanelAnswer answer)
{
    _fileAnswers.push_back(std::move(answer));
}

void ScriptedPanels::answerPageLayoutPanel(std::function<int(PageLayoutRequest&)> answer)
{
    _pageLayoutAnswers.push_back(std::move(answer));
}

void ScriptedPanels::answerPrintPanel(std::function<int(PrintPanelRequest&)> answer)
{
    _printAnswers.push_back(std::move(answer));
}

void ScriptedPanels::answerFontPanel(std::optional<FontPanelAnswer> answer)
{
    // An empty optional scripts a cancelled panel. It still takes a place in the queue and must be
    // used up like any other answer.
    _fontAnswers.push_back(std::move(answer));
}

void ScriptedPanels::answerInputPanel(std::optional<std::string> answer)
{
    _inputAnswers.push_back(std::move(answer));
}

void ScriptedPanels::answerColorPanel(std::optional<PanelColor> answer)
{
    _colorAnswers.push_back(answer);
}

void ScriptedPanels::answerPopUpMenu(std::vector<int> path)
{
    // The path {2, 0} picks the first item in the submenu of the third item; an empty path means
    // nothing was chosen.
    _menuAnswers.push_back(std::move(path));
}

bool ScriptedPanels::allAnswersUsed() const
{
    // Also true when no answer was ever given.
    return _alertAnswers.empty() && _fileAnswers.empty() && _pageLayoutAnswers.empty() && _printAnswers.empty()
        && _fontAnswers.empty()
        && _inputAnswers.empty() && _colorAnswers.empty() && _menuAnswers.empty();
}

int ScriptedPanels::runAlertPanel(const AlertPanelRequest& request)
{
    _alerts.push_back(request);
    return takeAnswer(_alertAnswers, "the alert \"" + request.title + "\": " + request.message);
}

FilePanelAnswer ScriptedPanels::runFilePanel(const FilePanelRequest& request)
{
    _filePanels.push_back(request);
    return takeAnswer(_fileAnswers, request.kind == FilePanelRequest::Kind::Open ? "an open panel" : "a save panel");
}

int ScriptedPanels::runPageLayoutPanel(PageLayoutRequest& request)
{
    // Recorded before the answer is taken, so a panel without an answer still shows up in the
    // list.
    _pageLayouts.push_back(request);
    auto answer = takeAnswer(_pageLayoutAnswers, "the page-layout panel");
    int button = answer(request);
    // The record is overwritten with the request as the callable left it, so a test sees the
    // values after the change, not those first shown.
    _pageLayouts.back() = request;
    return button;
}

int ScriptedPanels::runPrintPanel(PrintPanelRequest& request)
{
    _printPanels.push_back(request);
    auto answer = takeAnswer(_printAnswers, "the print panel");
    int button = answer(request);
    // As with page layout, the kept record holds the printer and copies after the answer.
    _printPanels.back() = request;
    return button;
}

std::optional<FontPanelAnswer> ScriptedPanels::runFontPanel(const FontPanelRequest& request)
{
    _fontPanels.push_back(request);
    return takeAnswer(_fontAnswers, "the font panel");
}

std::optional<std::string> ScriptedPanels::runInputPanel(const InputPanelRequest& request)
{
    _inputPanels.push_back(request);
    return takeAnswer(_inputAnswers, "the input panel \"" + request.title + "\"");
}

std::optional<PanelColor> ScriptedPanels::runColorPanel(const ColorPanelRequest& request)
{
    _colorPanels.push_back(request);
    return takeAnswer(_colorAnswers, "the colour panel");
}

std::vector<int> ScriptedPanels::popUpMenu(const PopUpMenuRequest& request)
{
    _menus.push_back(request);
    return takeAnswer(_menuAnswers, "a pop-up menu");
}

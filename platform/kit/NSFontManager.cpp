/*
 * Runs the font panel as a modal exchange and remembers its result. The current font and the list
 * of drawable fonts go into a request, the window server answers with a name and size, and the
 * font made from them is stored before "changeFont:" is sent. Receivers then call back into
 * convertFont, which reads that stored font.
 */
#include "platform/kit/NSFontManager.h"

#include "platform/foundation/NSString.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/back/WindowServer.h"

namespace {

// The standard PostScript fonts every printer and this system's framework have.
const char* const kStandardFonts[] = {
    "AvantGarde-Book", "AvantGarde-BookOblique", "AvantGarde-Demi", "AvantGarde-DemiOblique", "Bookman-Demi",
    "Bookman-DemiItalic", "Bookman-Light", "Bookman-LightItalic", "Courier", "Courier-Bold", "Courier-BoldOblique",
    "Courier-Oblique", "Helvetica", "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Narrow",
    "Helvetica-Narrow-Bold", "Helvetica-Narrow-BoldOblique", "Helvetica-Narrow-Oblique", "Helvetica-Oblique",
    "NewCenturySchlbk-Bold", "NewCenturySchlbk-BoldItalic", "NewCenturySchlbk-Italic", "NewCenturySchlbk-Roman",
    "Palatino-Bold", "Palatino-BoldItalic", "Palatino-Italic", "Palatino-Roman", "Symbol", "Times-Bold",
    "Times-BoldItalic", "Times-Italic", "Times-Roman", "ZapfChancery-MediumItalic", "ZapfDingbats",
};

} // namespace

NSFontManager::NSFontManager() = default;

NSFontManager::~NSFontManager() = default;

void NSFontManager::setUpClass(Class& record)
{
    record.addMethod("orderFrontFontPanel:", &NSFontManager::orderFrontFontPanel);
}

Ref<NSFontManager> NSFontManager::sharedFontManager()
{
    // Made on the first call and held by this static, so later calls share the same selected and
    // picked fonts.
    static Ref<NSFontManager> manager = make<NSFontManager>();
    return manager;
}

std::vector<std::string> NSFontManager::availableFonts() const
{
    std::vector<std::string> names;
    for (const char* name : kStandardFonts) {
        if (WindowServer::sharedServer().hasFont(name))
            names.push_back(name);
    }
    return names;
}

bool NSFontManager::orderFrontFontPanel(NSObject*)
{
    Ref<NSFontManager> keepAlive(this);
    FontPanelRequest request;
    Ref<NSFont> current = _selectedFont ? _selectedFont : NSFont::userFontOfSize(12);
    if (current) {
        request.fontName = current->fontName()->UTF8String();
        request.pointSize = current->pointSize();
    }
    request.fontNames = availableFonts();
    std::optional<FontPanelAnswer> answer;
    {
        // The mode object ends with this block, before "changeFont:" goes out, so receivers run
        // after the panel's mode scope has closed.
        NSRunLoop::ModeScope mode(*NSRunLoop::currentRunLoop(), NSModalPanelRunLoopMode);
        answer = WindowServer::sharedServer().panels().runFontPanel(request);
    }
    if (!answer)
        return false;
    Ref<NSFont> picked = NSFont::fontWithNameSize(*NSString::stringWithUTF8String(answer->fontName), answer->pointSize);
    if (!picked)
        return false;
    // Both are set before the action is sent, because a receiver calls convertFont while
    // sendAction is still running. A cancelled panel or an undrawable font returns earlier and
    // leaves both as they were.
    _pickedFont = picked;
    _selectedFont = picked;
    if (NSApp)
        NSApp->sendAction(SEL("changeFont:"), nullptr, this);
    return true;
}

Ref<NSFont> NSFontManager::convertFont(NSFont* font) const
{
    // Setting the selected font does not change this answer: after a pick of Courier,
    // setSelectedFont with Symbol still converts to Courier.
    if (_pickedFont)
        return _pickedFont;
    return Ref<NSFont>(font);
}

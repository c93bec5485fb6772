// NSFontManager: the application's one font manager: it runs the font panel and, when the
// user picks a font, sends "changeFont:" along the responder chain with itself as sender; the
// receiver asks convertFont: to turn its own font into the one picked.
#pragma once

#include "platform/foundation/NSObject.h"

#include <string>
#include <vector>

class NSFont;

class NSFontManager : public NSObject {
    QL_OBJECT(NSFontManager, NSObject)
public:
    ~NSFontManager() override;
    static void setUpClass(Class& record);

    // Single-threaded by design.
    static Ref<NSFontManager> sharedFontManager();

    // The fonts the window server can draw, by PostScript name.
    std::vector<std::string> availableFonts() const;
    const Ref<NSFont>& selectedFont() const { return _selectedFont; }
    void setSelectedFont(Ref<NSFont> font) { _selectedFont = std::move(font); }

    // Runs the font panel; a choice sends "changeFont:". Answers whether one was made.
    bool orderFrontFontPanel(NSObject* sender = nullptr);
    // The font picked last in the panel (the font itself when nothing was picked).
    Ref<NSFont> convertFont(NSFont* font) const;

protected:
    NSFontManager();
    NSFontManager(const NSFontManager&) = default;

private:
    Ref<NSFont> _selectedFont;
    Ref<NSFont> _pickedFont;
};

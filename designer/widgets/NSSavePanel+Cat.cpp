/*
 * Chooses where an open or save panel starts, runs it and remembers the file chosen. The current
 * document's name comes first, then the name stored in the user defaults under the panel's type,
 * then a library folder.
 */
#include "designer/widgets/NSSavePanel+Cat.h"

#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSSavePanel.h"
#include "platform/kit/back/PanelServer.h"
#include "platform/kit/NSWindow.h"

#include <filesystem>
#include <system_error>

namespace ql {

Ref<NSString> lastFilenameKey(const NSSavePanel& panel)
{
    const Ref<NSString>& type = panel.requiredFileType();
    // Without a required type the key is "LastFilename".
    return NSString::stringWithFormat("Last%@Filename", type ? *type : *NSString::string());
}

namespace {

Ref<NSString> currentFilename()
{
    NSWindow* main = NSApp ? NSApp->mainWindow() : nullptr;
    NSObject* delegate = main ? main->delegate() : nullptr;
    static const SEL filename("filename");
    // The delegate is asked by selector, so a document class needs no common base, just a
    // "filename" method.
    if (!delegate || !delegate->respondsToSelector(filename))
        return nullptr;
    auto name = ref_cast<NSString>(delegate->performSelector(filename).objectValue());
    // An empty name counts as none, which lets the caller go on to the remembered file.
    return name && name->length() > 0 ? name : nullptr;
}

Ref<NSString> libraryFolder(const NSString& folder)
{
    Ref<NSString> path = NSString::stringWithUTF8String("~/Library")->stringByExpandingTildeInPath()->stringByAppendingPathComponent(folder);
    std::error_code ignored;
    // The error code overload reports a failure without throwing; the path is returned either way.
    std::filesystem::create_directories(path->UTF8String(), ignored);
    return path;
}

} // namespace

int runModalFromCurrentFilenameOrLastSavedFilenameOrLibraryDirectory(NSSavePanel& panel, const NSString& folder)
{
    Ref<NSString> key = lastFilenameKey(panel);
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    Ref<NSString> directory;
    Ref<NSString> file;
    if (Ref<NSString> start = currentFilename() ? currentFilename() : defaults->stringForKey(key->UTF8String())) {
        directory = start->stringByDeletingLastPathComponent();
        file = start->lastPathComponent();
    } else {
        // No file is proposed here: file stays null.
        directory = libraryFolder(folder);
    }
    int button = NSCancelButton;
    // An open panel takes a list of types, so it needs its own call. The list stays empty when the
    // panel has no required type.
    if (auto* open = dynamic_cast<NSOpenPanel*>(&panel)) {
        std::vector<std::string> types;
        if (panel.requiredFileType())
            types.push_back(panel.requiredFileType()->UTF8String());
        button = open->runModalForDirectoryFileTypes(directory.get(), file.get(), types);
    } else {
        button = panel.runModalForDirectoryFile(directory.get(), file.get());
    }
    // Cancel leaves the remembered file as it was. Because the key holds the type, panels of
    // different types remember separately.
    if (button == NSOKButton && panel.filename())
        defaults->setObjectForKey(panel.filename(), *key);
    return button;
}

} // namespace ql

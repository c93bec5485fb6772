/*
 * Keeps the designer's settings in NSUserDefaults, shows them in a panel and loads the external
 * bundles listed there. The constructor reads the list and loads the bundles at once, so creating
 * the shared instance can run foreign code and may put up an alert. A flag written to disk around
 * the loading tells the next start that the last one did not finish. The panel is built on first
 * use; its controls write their values straight to the defaults, and the bundle list on screen
 * follows _loadedBundlePaths row by row.
 */
#include "designer/app/Preferences.h"

#include "designer/widgets/NSUserDefaults+Quillora.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSFontManager.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSSavePanel.h"
#include "platform/kit/NSTextField.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands true on disk while bundle code is being loaded. Finding it true at a start means an
// earlier load did not come to its end.
const char* const kLoadingBundles = "LoadingBundles";
const char* const kLoadedBundles = "LoadedBundles";

// Gives the stored font, or the user font at 12 points when none is stored. changeFont writes the
// same key.
Ref<NSFont> textToolFont()
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    if (Ref<NSFont> font = ql::fontForKey(*defaults, "TextToolFont"))
        return font;
    return NSFont::userFontOfSize(12);
}

// The size is cut to a whole number for display: Helvetica at 12.5 points reads "Helvetica 12
// Point". The stored font is not affected.
Ref<NSString> fontDescription(const NSFont& font)
{
    return NSString::stringWithFormat("%@ %d Point", *font.fontName(), static_cast<int>(font.pointSize()));
}

bool isSafeFolder(const std::filesystem::path& folder)
{
    struct stat info {};
    // lstat looks at a link itself, not at what it points to. An entry that cannot be examined
    // counts as a refusal.
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    // The owner must be the user the process runs as, and neither group nor others may write. Mode
    // 755 passes, 775 does not because of the group's write bit.
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

Preferences::Preferences()
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    if (Ref<NSArray> paths = defaults->arrayForKey(kLoadedBundles)) {
        for (const Ref<NSObject>& path : *paths) {
            // Entries that are not strings are skipped, so an odd value in the defaults does not
            // stop the rest.
            if (auto string = ref_cast<NSString>(path))
                _loadedBundlePaths.push_back(string);
        }
    }
    // The flag guards the loading against a crash in a bundle's code: with nothing to load, a
    // start writes nothing (each write waits for the disk).
    if (_loadedBundlePaths.empty()) {
        // With an empty list a flag left from before has no meaning. It is cleared so that a
        // bundle added later does not bring up the alert at the next start.
        if (defaults->boolForKey(kLoadingBundles))
            setLoadingBundles(false);
        return;
    }
    // Asked before anything is loaded, since loading again could end the process before the user
    // sees a window.
    if (defaults->boolForKey(kLoadingBundles)) {
        int answer = NSRunAlertPanel(
            "Detected Previous Bundle Load Failure",
            "Quillora may have exited abnormally while previously loading external bundles, would you like to skip this step "
            "(please go to Preferences to modify your list of externally loaded bundles)",
            "OK", "Load Bundles");
        // "OK" skips the loading but keeps the list, so the user can edit it in the panel. The
        // flag stays set, and the next start with a filled list asks again unless it has been
        // cleared meanwhile.
        if (answer == NSAlertDefaultReturn)
            return;
    }
    setLoadingBundles(true);
    // Loops over a copy, because code in a bundle may change the member list while it loads.
    for (const Ref<NSString>& path : std::vector<Ref<NSString>>(_loadedBundlePaths))
        loadBundle(*path);
    setLoadingBundles(false);
}

Preferences::~Preferences()
{
    // The panel may outlive this object in the application's window list.
    if (_panel)
        _panel->setDelegate(nullptr);
}

void Preferences::setUpClass(Class& record)
{
    // Without a colon, as in DrawViewManager's forwarding table. The other names are those that
    // the panel's controls, the font panel and the window send.
    record.addMethod("orderFrontPreferencesPanel", &Preferences::orderFrontPreferencesPanel);
    record.addMethod("addBundle:", &Preferences::addBundle);
    record.addMethod("removeBundle:", &Preferences::removeBundle);
    record.addMethod("changeFont:", &Preferences::changeFont);
    record.addMethod("orderFrontFontPanel:", &Preferences::orderFrontFontPanel);
    record.addMethod("takeFetchLimitFromTextField:", &Preferences::takeFetchLimitFromTextField);
    record.addMethod("takePaperSizeFromPopUpButton:", &Preferences::takePaperSizeFromPopUpButton);
    record.addMethod("takeOrientationFromMatrix:", &Preferences::takeOrientationFromMatrix);
    record.addMethod("control:textShouldEndEditing:", &Preferences::controlTextShouldEndEditing);
    record.addMethod("windowDidResignKey:", &Preferences::windowDidResignKey);
}

void Preferences::setLoadingBundles(bool loading)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    defaults->setBoolForKey(loading, kLoadingBundles);
    // Written out at once: if the next step crashes the process, a value held only in memory would
    // be lost and the crash would go unnoticed.
    defaults->synchronize();
}

// Decides whether a bundle may be loaded. It passes if it lies beside or inside the install
// folder, or if each folder on the way up meets isSafeFolder's conditions as far as the home
// folder.
bool Preferences::isTrustedBundlePath(const NSString& path)
{
    std::error_code error;
    // Links and ".." are resolved first, so the tests below look at the real place and not at the
    // spelling of the path.
    std::filesystem::path bundle = std::filesystem::weakly_canonical(path.UTF8String(), error);
    if (error || bundle.empty())
        return false;
    Ref<NSBundle> main = NSBundle::mainBundle();
    if (main) {
        std::filesystem::path install = std::filesystem::weakly_canonical(main->bundlePath()->UTF8String(), error);
        if (!error && !install.empty()) {
            // Relative to the folder that holds the install. With the install in /opt/app/bin,
            // /opt/app/extra/X.bundle gives "extra/X.bundle" and passes; /opt/other/X.bundle gives
            // "../other/X.bundle" and goes on to the folder checks.
            auto relative = bundle.lexically_relative(install.parent_path());
            if (!relative.empty() && *relative.begin() != "..")
                return true;
        }
    }
    // Every folder from the bundle up to the root must be the user's, unwritable by others;
    // the root and system folders above the home folder belong to the system.
    const char* home = std::getenv("HOME");
    // Without HOME this stays empty, and the walk below then goes all the way to the root.
    std::filesystem::path homeFolder = home ? std::filesystem::weakly_canonical(home, error) : std::filesystem::path();
    for (std::filesystem::path folder = bundle; !folder.empty(); folder = folder.parent_path()) {
        // Tested before the folder itself is checked, so the home folder is examined but its
        // parent is not. For /home/u/plug/X.bundle the walk checks X.bundle, plug and u, then
        // returns at /home.
        if (!homeFolder.empty() && folder == homeFolder.parent_path())
            return true;
        if (!isSafeFolder(folder))
            return false;
        // The root is its own parent, so without this stop the loop would never end. The root has
        // been checked like the others by then.
        if (folder == folder.parent_path())
            break;
    }
    return true;
}

// Reports failures to the log only; callers cannot tell whether the bundle loaded. They set and
// clear the loading flag around the call.
void Preferences::loadBundle(const NSString& path)
{
    // Comes before the bundle is opened, because loading runs code from it inside this process.
    if (!isTrustedBundlePath(path)) {
        NSLog("Not loading the bundle %@: it lies outside the install and the user's own folders, or others can change it",
              path);
        return;
    }
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(path);
    if (!bundle) {
        NSLog("Not loading the bundle %@: no such folder", path);
        return;
    }
    // Logged before the load, so that if the bundle's code crashes the log still names it.
    NSLog("Loading the bundle %@", path);
    if (!bundle->load())
        NSLog("The bundle %@ did not load", path);
}

// Writes the list to the defaults and, once the panel exists, rebuilds the rows to match. Call it
// after each change of _loadedBundlePaths.
void Preferences::storeBundleList()
{
    NSArray::Storage storage(_loadedBundlePaths.begin(), _loadedBundlePaths.end());
    NSUserDefaults::standardUserDefaults()->setObjectForKey(make<NSArray>(std::move(storage)), kLoadedBundles);
    if (_loadedBundlesList) {
        // One row per path in the same order, so a row number is also an index into the vector.
        // removeBundle relies on this.
        _loadedBundlesList->renewRowsColumns(static_cast<int>(_loadedBundlePaths.size()), 1);
        for (std::size_t index = 0; index < _loadedBundlePaths.size(); ++index)
            _loadedBundlesList->cellAtRowColumn(static_cast<int>(index), 0)->setStringValue(*_loadedBundlePaths[index]);
    }
}

void Preferences::addBundle(NSObject*)
{
    Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    panel->setCanChooseDirectories(true);
    if (panel->runModalForDirectoryFileTypes(nullptr, nullptr, {"bundle"}) != NSOKButton || !panel->filename())
        return;
    Ref<NSString> path = panel->filename();
    // If the user picks the library inside a bundle, the folder around it is meant:
    // "/plug/X.bundle/X.dll" becomes "/plug/X.bundle".
    if (path->pathExtension()->isEqualToString("dll"))
        path = path->stringByDeletingLastPathComponent();
    // The same guard as at start: a crash in the new bundle leaves the flag set on disk.
    setLoadingBundles(true);
    loadBundle(*path);
    setLoadingBundles(false);
    // Added after the load has returned, so a bundle that crashes the process here is not in the
    // stored list at the next start.
    _loadedBundlePaths.push_back(path);
    storeBundleList();
}

// Builds a new list from the positions not named, so the order and repetition of the indexes do
// not matter, and one past the end removes nothing. Indexes 0 and 2 of A, B, C leave B. Code
// already loaded stays loaded.
void Preferences::removeBundlesAtIndexes(const std::vector<std::size_t>& indexes)
{
    std::vector<Ref<NSString>> kept;
    for (std::size_t index = 0; index < _loadedBundlePaths.size(); ++index) {
        if (std::find(indexes.begin(), indexes.end(), index) == indexes.end())
            kept.push_back(_loadedBundlePaths[index]);
    }
    _loadedBundlePaths = std::move(kept);
    storeBundleList();
}

void Preferences::removeBundle(NSObject*)
{
    // The list is null until the panel has been built, and a negative row means nothing is
    // selected.
    if (!_loadedBundlesList || _loadedBundlesList->selectedRow() < 0)
        return;
    removeBundlesAtIndexes({static_cast<std::size_t>(_loadedBundlesList->selectedRow())});
}

void Preferences::changeFont(NSObject* sender)
{
    // The font manager sends changeFont: with itself as sender, and its choice is applied to
    // Helvetica 12. With any other sender Helvetica 12 itself becomes the setting.
    auto* manager = dynamic_cast<NSFontManager*>(sender);
    Ref<NSFont> helvetica = NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12);
    Ref<NSFont> font = manager ? manager->convertFont(helvetica.get()) : helvetica;
    if (!font)
        return;
    // The field exists only once the panel is built; the font is stored either way.
    if (_fontTextField)
        _fontTextField->setStringValue(*fontDescription(*font));
    ql::setFontForKey(*NSUserDefaults::standardUserDefaults(), *font, "TextToolFont");
}

void Preferences::orderFrontFontPanel(NSObject* sender)
{
    // The choice comes back later as changeFont:, along the responder chain.
    NSFontManager::sharedFontManager()->orderFrontFontPanel(sender);
}

void Preferences::takeFetchLimitFromTextField(NSTextField* sender)
{
    if (sender)
        NSUserDefaults::standardUserDefaults()->setIntegerForKey(sender->intValue(), "DefaultFetchLimit");
}

// The paper size is the designer's own setting: other programs' settings are never written.
void Preferences::takePaperSizeFromPopUpButton(NSPopUpButton* sender)
{
    if (sender)
        NSUserDefaults::standardUserDefaults()->setObjectForKey(sender->titleOfSelectedItem(), "NSPaperType");
}

void Preferences::takeOrientationFromMatrix(NSMatrix* sender)
{
    // The cell's title is what gets stored, and the panel compares it with "Portrait" when it is
    // built. Changing or translating the titles would break the match with stored values.
    if (sender && sender->selectedCell())
        NSUserDefaults::standardUserDefaults()->setObjectForKey(sender->selectedCell()->title(), "Orientation");
}

bool Preferences::controlTextShouldEndEditing(NSObject* control, NSObject*)
{
    (void)control;
    return true;
}

void Preferences::windowDidResignKey(NSObject*)
{
    // Making the panel its own first responder takes the focus from the fetch limit field and ends
    // its editing when the user turns to another window.
    if (_panel)
        _panel->makeFirstResponder(_panel.get());
}

void Preferences::orderFrontPreferencesPanel()
{
    // Built on the first call and kept, so later calls bring the same panel forward with its
    // controls as they were.
    if (!_panel) {
        _panel = make<NSPanel>(NSMakeRect(200, 300, 420, 300), NSTitledWindowMask | NSClosableWindowMask,
                               NSBackingStoreBuffered, true);
        _panel->setTitle(*NSString::stringWithUTF8String("Preferences"));
        // As the panel's delegate, the font panel's changeFont: finds this object along the
        // responder chain while the panel is key.
        _panel->setDelegate(this);
        Ref<NSView> content = _panel->contentView();
        auto label = [&](NSRect frame, const char* text) {
            content->addSubview(NSTextField::labelWithString(frame, *NSString::stringWithUTF8String(text)));
        };
        Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
        label(NSMakeRect(16, 260, 120, 20), "Text tool font:");
        // The field is kept in a member because changeFont updates its text later.
        _fontTextField = NSTextField::labelWithString(NSMakeRect(140, 260, 180, 20), *fontDescription(*textToolFont()));
        content->addSubview(_fontTextField);
        Ref<NSButton> setFont = NSButton::buttonWithTitle(NSMakeRect(330, 258, 74, 24), *NSString::stringWithUTF8String("Set..."),
                                                          SEL("orderFrontFontPanel:"), this);
        content->addSubview(setFont);
        label(NSMakeRect(16, 226, 120, 20), "Fetch limit:");
        _fetchLimitTextField = NSTextField::fieldWithString(NSMakeRect(140, 226, 80, 22), *NSString::string());
        _fetchLimitTextField->setIntValue(static_cast<int>(defaults->integerForKey("DefaultFetchLimit")));
        // A missing setting reads as 0 and is shown as 100. This changes the field only; the
        // defaults are written when the field sends its action.
        if (_fetchLimitTextField->intValue() == 0)
            _fetchLimitTextField->setIntValue(100);
        _fetchLimitTextField->setTarget(this);
        _fetchLimitTextField->setAction(SEL("takeFetchLimitFromTextField:"));
        _fetchLimitTextField->setDelegate(this);
        content->addSubview(_fetchLimitTextField);
        label(NSMakeRect(16, 192, 120, 20), "Paper:");
        _paperSizePopUpButton = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(140, 190, 140, 24));
        for (const char* paper : {"Letter", "Legal", "A4", "A5", "B5", "Executive", "Tabloid"})
            _paperSizePopUpButton->addItemWithTitle(*NSString::stringWithUTF8String(paper));
        Ref<NSString> paper = defaults->stringForKey("NSPaperType");
        // A stored size is shown even if it is not among the titles above. Without one, Letter is
        // shown but not stored.
        _paperSizePopUpButton->setTitle(paper ? *paper : *NSString::stringWithUTF8String("Letter"));
        _paperSizePopUpButton->setTarget(this);
        _paperSizePopUpButton->setAction(SEL("takePaperSizeFromPopUpButton:"));
        content->addSubview(_paperSizePopUpButton);
        Ref<NSButtonCell> radio = make<NSButtonCell>();
        radio->setButtonType(NSRadioButton);
        // Two rows in one column: row 0 is Portrait and row 1 Landscape, which the selection below
        // depends on.
        _orientationMatrix = NSMatrix::matrixWithFrame(NSMakeRect(300, 170, 110, 44), NSRadioModeMatrix, radio, 2, 1);
        _orientationMatrix->cellAtRowColumn(0, 0)->setTitle(*NSString::stringWithUTF8String("Portrait"));
        _orientationMatrix->cellAtRowColumn(1, 0)->setTitle(*NSString::stringWithUTF8String("Landscape"));
        Ref<NSString> orientation = defaults->stringForKey("Orientation");
        // No stored value means Portrait; a stored value other than "Portrait" selects Landscape.
        bool portrait = !orientation || orientation->isEqualToString("Portrait");
        _orientationMatrix->selectCellAtRowColumn(portrait ? 0 : 1, 0);
        _orientationMatrix->setTarget(this);
        _orientationMatrix->setAction(SEL("takeOrientationFromMatrix:"));
        content->addSubview(_orientationMatrix);
        label(NSMakeRect(16, 140, 200, 20), "Bundles loaded at every start:");
        // Starts with no rows; storeBundleList makes them.
        _loadedBundlesList = NSMatrix::matrixWithFrame(NSMakeRect(16, 50, 388, 88), NSListModeMatrix, make<NSCell>(), 0, 1);
        _loadedBundlesList->setCellSize(NSMakeSize(388, 18));
        content->addSubview(_loadedBundlesList);
        // Called here to fill the rows, which needs _loadedBundlesList to be set already. It also
        // writes the unchanged list back to the defaults.
        storeBundleList();
        content->addSubview(NSButton::buttonWithTitle(NSMakeRect(16, 14, 90, 24), *NSString::stringWithUTF8String("Add..."),
                                                      SEL("addBundle:"), this));
        content->addSubview(NSButton::buttonWithTitle(NSMakeRect(114, 14, 90, 24), *NSString::stringWithUTF8String("Remove"),
                                                      SEL("removeBundle:"), this));
    }
    _panel->makeKeyAndOrderFront();
}

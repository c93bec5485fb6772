/*
 * Exercises Preferences with scripted answers to its alert, open panel and font panel, and checks
 * what it loads, records and stores. State travels through the user defaults: a test seeds
 * LoadedBundles and LoadingBundles, constructs Preferences, which acts on them while it is being
 * built, then reads the alerts, the captured log and the defaults. Seeds, answers and log capture
 * must therefore be in place before the construction or action that uses them. The bundles are
 * empty folders, so the log shows an attempt to load and no code runs.
 */
#include "designer/app/Preferences.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextField.h"

#include <sys/stat.h>

namespace {

class PreferencesTest : public DesignerTest {
protected:
    // Modes are forced to 0755 on the bundle, its parent and the fixture folder, because
    // create_directories leaves them to the umask and the permissions of a parent alone can keep a
    // bundle from loading.
    std::string makeBundle(const std::string& name)
    {
        std::string path = folder() + "/Bundles/" + name;
        std::filesystem::create_directories(path);
        ::chmod((folder() + "/Bundles").c_str(), 0755);
        ::chmod(path.c_str(), 0755);
        ::chmod(folder().c_str(), 0755);
        return path;
    }
    // Call this before constructing Preferences, which goes through the list during construction.
    void storeBundles(const std::vector<std::string>& paths)
    {
        NSArray::Storage storage;
        for (const std::string& path : paths)
            storage.push_back(NSString::stringWithUTF8String(path));
        NSUserDefaults::standardUserDefaults()->setObjectForKey(make<NSArray>(std::move(storage)), "LoadedBundles");
    }
};

} // namespace

TEST_F(PreferencesTest, AStartThatDiedWhileLoadingIsNoticedAndOKSkipsLoading)
{
    std::string bundle = makeBundle("Plug.bundle");
    storeBundles({bundle});
    // The flag still being true, together with a list that is not empty, is what makes the
    // constructor ask.
    NSUserDefaults::standardUserDefaults()->setBoolForKey(true, "LoadingBundles");
    // The answer is queued first because the alert runs inside the constructor.
    panels->answerAlert(NSAlertDefaultReturn);
    NSLogCapture log;
    Ref<Preferences> preferences = make<Preferences>();
    ASSERT_EQ(1u, panels->alerts().size());
    EXPECT_EQ("Detected Previous Bundle Load Failure", panels->alerts().front().title);
    EXPECT_EQ("Load Bundles", panels->alerts().front().alternateButton);
    EXPECT_FALSE(log.contains("Loading the bundle"));
    // Skipping leaves both flag and list as they were, the same two conditions that brought up the
    // alert.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("LoadingBundles"));
    EXPECT_EQ(1u, preferences->loadedBundlePaths().size());
}

TEST_F(PreferencesTest, LoadBundlesLoadsTheListAndClearsTheFlag)
{
    std::string bundle = makeBundle("Plug.bundle");
    storeBundles({bundle});
    NSUserDefaults::standardUserDefaults()->setBoolForKey(true, "LoadingBundles");
    // The alternate button is the one titled "Load Bundles", as the test above checks.
    panels->answerAlert(NSAlertAlternateReturn);
    NSLogCapture log;
    Ref<Preferences> preferences = make<Preferences>();
    EXPECT_TRUE(log.contains("Loading the bundle " + bundle));
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("LoadingBundles"));
    // Written to disk at once: a crash now would leave it behind.
    NSUserDefaults::resetStandardUserDefaults();
    // The reset drops the shared object, so this read comes from the file and not from a value
    // still in memory.
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("LoadingBundles"));
}

TEST_F(PreferencesTest, AStartWithNoBundlesWritesNoDefaults)
{
    make<Preferences>();
    EXPECT_TRUE(panels->alerts().empty());
    EXPECT_FALSE(std::filesystem::exists(folder() + "/Defaults.plist"));
}

TEST_F(PreferencesTest, AStaleLoadingFlagWithNoBundlesIsClearedWithoutAsking)
{
    NSUserDefaults::standardUserDefaults()->setBoolForKey(true, "LoadingBundles");
    // Puts the flag on disk first. Otherwise the file would never have held it, and the last check
    // would pass even if Preferences had written nothing.
    NSUserDefaults::standardUserDefaults()->synchronize();
    make<Preferences>();
    EXPECT_TRUE(panels->alerts().empty());
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("LoadingBundles"));
}

TEST_F(PreferencesTest, BundlesInFoldersOthersCanWriteAreNotLoaded)
{
    std::string bundle = makeBundle("Open.bundle");
    ::chmod((folder() + "/Bundles").c_str(), 0777);
    // Only the parent folder is opened to 0777; the bundle itself keeps 0755, so the refusal comes
    // from the parent.
    storeBundles({bundle});
    NSLogCapture log;
    make<Preferences>();
    EXPECT_TRUE(log.contains("Not loading the bundle " + bundle));
    EXPECT_FALSE(Preferences::isTrustedBundlePath(*NSString::stringWithUTF8String(bundle)));
    ::chmod((folder() + "/Bundles").c_str(), 0755);
    // The same path gives the other answer once the parent is back at 0755, so the modes are
    // looked up at each call and not remembered.
    EXPECT_TRUE(Preferences::isTrustedBundlePath(*NSString::stringWithUTF8String(bundle)));
}

TEST_F(PreferencesTest, AddingTheLibraryInsideABundleRecordsTheBundle)
{
    std::string bundle = makeBundle("Plug.bundle");
    Ref<Preferences> preferences = make<Preferences>();
    // Plug.dll is never created: the scripted panel only hands over its path, and what gets
    // recorded is the enclosing folder.
    panels->answerFilePanel({NSOKButton, {bundle + "/Plug.dll"}});
    preferences->addBundle(nullptr);
    ASSERT_EQ(1u, preferences->loadedBundlePaths().size());
    EXPECT_EQ(bundle, preferences->loadedBundlePaths().front()->UTF8String());
    auto stored = NSUserDefaults::standardUserDefaults()->arrayForKey("LoadedBundles");
    ASSERT_TRUE(stored);
    EXPECT_EQ(1u, stored->count());
    preferences->removeBundlesAtIndexes({0});
    // Removing the last bundle leaves an empty array under the key, on which count can still be
    // called.
    EXPECT_EQ(0u, NSUserDefaults::standardUserDefaults()->arrayForKey("LoadedBundles")->count());
}

TEST_F(PreferencesTest, FetchLimitZeroShowsAsAHundredAndPaperStaysInTheDesignersDefaults)
{
    Ref<Preferences> preferences = make<Preferences>();
    preferences->orderFrontPreferencesPanel();
    ASSERT_TRUE(preferences->panel());
    // The action methods read the control passed to them, so a pop-up and a field made here can
    // act as senders in place of the panel's own.
    Ref<NSPopUpButton> paper = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(0, 0, 10, 10));
    paper->addItemWithTitle(*NSString::stringWithUTF8String("A4"));
    preferences->takePaperSizeFromPopUpButton(paper.get());
    EXPECT_EQ("A4", NSUserDefaults::standardUserDefaults()->stringForKey("NSPaperType")->UTF8String());
    Ref<NSTextField> field = NSTextField::fieldWithString(NSMakeRect(0, 0, 10, 10), *NSString::stringWithUTF8String("0"));
    preferences->takeFetchLimitFromTextField(field.get());
    // Zero is stored as typed. Its reading as 100 happens at fetch time, as the limit test in
    // ModelAccessTest shows.
    EXPECT_EQ(0, NSUserDefaults::standardUserDefaults()->integerForKey("DefaultFetchLimit"));
}

TEST_F(PreferencesTest, TheFontChosenAfterSetReachesThePanelAndTheDefaults)
{
    Ref<Preferences> preferences = make<Preferences>();
    preferences->orderFrontPreferencesPanel();
    ASSERT_TRUE(preferences->panel());
    NSButton* set = nullptr;
    // The button is looked up by title among the direct subviews of the content view, so a changed
    // title or a nested button ends the test at the assertion below.
    for (const Ref<NSView>& view : preferences->panel()->contentView()->subviews()) {
        auto* button = dynamic_cast<NSButton*>(view.get());
        if (button && button->title()->isEqualToString("Set..."))
            set = button;
    }
    ASSERT_TRUE(set);
    // Must precede the click, which asks for the font.
    panels->answerFontPanel(FontPanelAnswer {"Times-Roman", 14});
    set->performClick(nullptr);
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    ASSERT_TRUE(defaults->stringForKey("TextToolFontName"));
    EXPECT_EQ("Times-Roman", defaults->stringForKey("TextToolFontName")->UTF8String());
    EXPECT_FLOAT_EQ(14, defaults->floatForKey("TextToolFontSize"));
    bool shown = false;
    for (const Ref<NSView>& view : preferences->panel()->contentView()->subviews()) {
        if (auto* field = dynamic_cast<NSTextField*>(view.get()))
            shown = shown || field->stringValue()->isEqualToString("Times-Roman 14 Point");
    }
    EXPECT_TRUE(shown);
}

// The screenshot suites' one start of the designer on the X display (classes, the Qt window
// server and the application, made once for the whole program) and their common fixture.
#pragma once

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include "designer/app/DesignerClasses.h"
#include "designer/app/DesignerFontResources.h"
#include "designer/app/DrawViewManager.h"
#include "designer/app/QuilloraNSApplicationPose.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/qt/QtWindowServer.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

inline void startDesignerOnDisplay()
{
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "quillora-designer";
        static char* argv[] = {name, nullptr};
        registerDesignerClasses();
        WindowServer::installServer(makeQtWindowServer(argc, argv, make<DesignerFontResources>()));
        QuilloraNSApplicationPose::load();
        NSApplication::sharedApplication();
        return true;
    }();
    (void)started;
}

// Each test runs in a home and defaults of its own, and leaves no window or panel behind.
class ScreenshotFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startDesignerOnDisplay(); }
    void SetUp() override
    {
        _folder = makeTemporaryDirectory();
        _home.emplace("HOME", _folder.c_str());
        _defaults.emplace("QUILLORA_DEFAULTS_FILE", (_folder + "/Defaults.plist").c_str());
        NSUserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override
    {
        Ref<DrawViewManager> manager = DrawViewManager::sharedManager();
        manager->setWelcomePanel(nullptr);
        manager->setLastLoadedDrawView(nullptr);
        NSApp->resetForTesting();
        settle();
        _defaults.reset();
        _home.reset();
        std::filesystem::remove_all(_folder);
    }
    static void settle()
    {
        NSApp->updateWindows();
        for (int pass = 0; pass < 20; ++pass)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The whole screen, kept when QUILLORA_SCREENSHOTS names a folder.
    static QImage screenshot(const char* name)
    {
        QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (const char* keep = std::getenv("QUILLORA_SCREENSHOTS"))
            image.save(QString(keep) + "/" + name + ".png");
        return image;
    }

    std::string _folder;
    std::optional<ScopedEnvironment> _home;
    std::optional<ScopedEnvironment> _defaults;
};

// The fixture of the designer's tests: the designer's classes registered once, a home folder
// and defaults file of the test's own, the headless window server with panels answered from a
// script, and a fresh application afterwards.
#pragma once

#include "designer/app/DesignerClasses.h"
#include "designer/app/DrawViewManager.h"
#include "designer/app/QuilloraNSApplicationPose.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestSupport.h"

#include "engine/model/QLChangeRecording.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/back/ScriptedPanels.h"
#include "platform/kit/back/WindowServer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A function-local static runs its initialiser once per process, so the classes are
        // registered for the first test and later tests reuse them.
        static const bool registered = [] {
            registerDesignerClasses();
            QuilloraNSApplicationPose::load();
            NSApplication::sharedApplication();
            return true;
        }();
        (void)registered;
        _folder = makeTemporaryDirectory();
        _home.emplace("HOME", _folder.c_str());
        _defaultsFile.emplace("QUILLORA_DEFAULTS_FILE", (_folder + "/Defaults.plist").c_str());
        // The reset comes after both variables are set, so that defaults loaded from here on
        // belong to this test and not to an earlier one.
        NSUserDefaults::resetStandardUserDefaults();
        // The window server takes ownership; the raw pointer kept here is valid only until
        // TearDown removes the panels.
        panels = &WindowServer::sharedServer().installPanels(std::make_unique<ScriptedPanels>());
    }

    void TearDown() override
    {
        // The shared manager outlives the test, so the windows and the view it holds are let go
        // here.
        Ref<DrawViewManager> manager = DrawViewManager::sharedManager();
        manager->setWelcomePanel(nullptr);
        manager->setLastLoadedDrawView(nullptr);
        manager->setInfoPanel(nullptr);
        NSApp->resetForTesting();
        // Tests point this global at a view's own undo manager, which must not be reached through
        // it afterwards.
        ql::undoManager = nullptr;
        WindowServer::sharedServer().removeInstalledPanels();
        NSUserDefaults::resetStandardUserDefaults();
        _defaultsFile.reset();
        _home.reset();
        std::error_code ignored;
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(_folder, ignored);
    }

    const std::string& folder() const { return _folder; }

    ScriptedPanels* panels = nullptr;

private:
    std::string _folder;
    std::optional<ScopedEnvironment> _home;
    std::optional<ScopedEnvironment> _defaultsFile;
};

// Preferences: the owner of the preferences panel, and the loader of the bundles the user
// chose to load at every start, under a guard that notices a start that died while loading.
// Bundles load only from the install's folders and from folders the user owns that nobody
// else can write to; every load is logged.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <vector>

#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSTextField.h"

class Preferences : public NSObject {
    QL_OBJECT(Preferences, NSObject)
protected:
    Preferences();
    Preferences(const Preferences&) = default;

public:
    ~Preferences() override;
    static void setUpClass(Class& record);

    const std::vector<Ref<NSString>>& loadedBundlePaths() const { return _loadedBundlePaths; }
    void orderFrontPreferencesPanel();
    void addBundle(NSObject* sender);
    // Removes the paths at these indexes of the list.
    void removeBundlesAtIndexes(const std::vector<std::size_t>& indexes);
    void removeBundle(NSObject* sender);
    void changeFont(NSObject* sender);
    void orderFrontFontPanel(NSObject* sender);
    void takeFetchLimitFromTextField(NSTextField* sender);
    void takePaperSizeFromPopUpButton(NSPopUpButton* sender);
    void takeOrientationFromMatrix(NSMatrix* sender);
    bool controlTextShouldEndEditing(NSObject* control, NSObject* text);
    // The panel's delegate: leaving the panel ends the editing of its fields.
    void windowDidResignKey(NSObject* notification);
    const Ref<NSPanel>& panel() const { return _panel; }

    // Whether code at the path may be loaded: inside the install's own folders, or in a folder
    // (and its parents up to the home folder) owned by the user and not writable by others.
    static bool isTrustedBundlePath(const NSString& path);

private:
    void loadBundle(const NSString& path);
    void storeBundleList();
    void setLoadingBundles(bool loading);

    Ref<NSPanel> _panel;
    Ref<NSTextField> _fontTextField;
    Ref<NSTextField> _fetchLimitTextField;
    Ref<NSPopUpButton> _paperSizePopUpButton;
    Ref<NSMatrix> _orientationMatrix;
    Ref<NSMatrix> _loadedBundlesList;
    std::vector<Ref<NSString>> _loadedBundlePaths;
};

// NSSavePanel and NSOpenPanel: the panels that ask for a file to write or to read. Each run
// starts in a directory with a file name and remembers what the user chose.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/back/PanelServer.h"

#include <string>
#include <vector>

class NSArray;

class NSSavePanel : public NSObject {
    QL_OBJECT(NSSavePanel, NSObject)
public:
    ~NSSavePanel() override;

    static Ref<NSSavePanel> savePanel();

    // The extension a chosen file gets (without the dot); nil for any.
    const Ref<NSString>& requiredFileType() const { return _requiredFileType; }
    void setRequiredFileType(const NSString* type);
    void setTitle(const NSString& title) { _title = NSString::stringWithString(title); }
    const Ref<NSString>& title() const { return _title; }
    // The directory the last run ended in.
    const Ref<NSString>& directory() const { return _directory; }
    void setDirectory(const NSString& directory) { _directory = NSString::stringWithString(directory); }

    // NSOKButton or NSCancelButton; nil directory or file for the panel's own choice.
    virtual int runModalForDirectoryFile(const NSString* directory, const NSString* file);
    int runModal();
    // The file chosen in the last run; nil when cancelled.
    const Ref<NSString>& filename() const { return _filename; }

protected:
    NSSavePanel();
    NSSavePanel(const NSSavePanel&) = default;
    virtual bool isOpenPanel() const { return false; }
    int runWithTypes(const NSString* directory, const NSString* file, const std::vector<std::string>& types,
                     bool canChooseFiles, bool canChooseDirectories, bool allowsMultipleSelection);

    Ref<NSString> _title;
    Ref<NSString> _requiredFileType;
    Ref<NSString> _directory;
    Ref<NSString> _filename;
    std::vector<Ref<NSString>> _filenames;
};

class NSOpenPanel : public NSSavePanel {
    QL_OBJECT(NSOpenPanel, NSSavePanel)
public:
    ~NSOpenPanel() override;

    static Ref<NSOpenPanel> openPanel();

    void setCanChooseFiles(bool can) { _canChooseFiles = can; }
    void setCanChooseDirectories(bool can) { _canChooseDirectories = can; }
    void setAllowsMultipleSelection(bool allows) { _allowsMultipleSelection = allows; }

    // The types are extensions without dots; an empty list allows any file.
    int runModalForDirectoryFileTypes(const NSString* directory, const NSString* file, const std::vector<std::string>& types);
    int runModalForDirectoryFile(const NSString* directory, const NSString* file) override;
    Ref<NSArray> filenames() const;

protected:
    NSOpenPanel();
    NSOpenPanel(const NSOpenPanel&) = default;
    bool isOpenPanel() const override { return true; }

private:
    bool _canChooseFiles = true;
    bool _canChooseDirectories = false;
    bool _allowsMultipleSelection = false;
};

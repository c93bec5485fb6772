/*
 * Runs the window server's file panel for both saving and opening, and keeps the answer for the
 * accessors. The run methods end in runWithTypes, which builds a request, runs it in the modal
 * panel mode and stores the result in _filename, _filenames and _directory. isOpenPanel tells the
 * two classes apart there: it picks the kind of request and decides whether the required extension
 * is added. A cancelled run clears the chosen names but leaves _directory, where the next run
 * starts unless it is given another.
 */
#include "platform/kit/NSSavePanel.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/back/WindowServer.h"

NSSavePanel::NSSavePanel() : _title(NSString::string()), _directory(NSString::string())
{
}

NSSavePanel::~NSSavePanel() = default;

Ref<NSSavePanel> NSSavePanel::savePanel()
{
    return make<NSSavePanel>();
}

void NSSavePanel::setRequiredFileType(const NSString* type)
{
    // An empty type is stored as null, so a test for null is enough wherever the type is used.
    _requiredFileType = type && type->length() > 0 ? NSString::stringWithString(*type) : nullptr;
}

int NSSavePanel::runModal()
{
    // The call is virtual: on an open panel it reaches NSOpenPanel's override, and so that panel's
    // own choice flags.
    return runModalForDirectoryFile(nullptr, nullptr);
}

int NSSavePanel::runModalForDirectoryFile(const NSString* directory, const NSString* file)
{
    std::vector<std::string> types;
    if (_requiredFileType)
        types.push_back(_requiredFileType->UTF8String());
    return runWithTypes(directory, file, types, true, false, false);
}

int NSSavePanel::runWithTypes(const NSString* directory, const NSString* file, const std::vector<std::string>& types,
                              bool canChooseFiles, bool canChooseDirectories, bool allowsMultipleSelection)
{
    FilePanelRequest request;
    request.kind = isOpenPanel() ? FilePanelRequest::Kind::Open : FilePanelRequest::Kind::Save;
    request.title = _title->UTF8String();
    request.directory = directory ? directory->UTF8String() : _directory->UTF8String();
    request.file = file ? file->UTF8String() : std::string();
    request.types = types;
    request.canChooseFiles = canChooseFiles;
    request.canChooseDirectories = canChooseDirectories;
    request.allowsMultipleSelection = allowsMultipleSelection;
    // The scope puts the previous mode back on every way out, the early return for a cancelled
    // panel included.
    NSRunLoop::ModeScope mode(*NSRunLoop::currentRunLoop(), NSModalPanelRunLoopMode);
    FilePanelAnswer answer = WindowServer::sharedServer().panels().runFilePanel(request);
    _filename = nullptr;
    _filenames.clear();
    // OK without a name counts as cancelled, which also guarantees that front() below has an
    // element.
    if (answer.button != NSOKButton || answer.filenames.empty())
        return NSCancelButton;
    for (const std::string& name : answer.filenames) {
        // With the required type "txt", "notes" becomes "notes.txt" and "notes.doc" becomes
        // "notes.doc.txt": the extension is added, not exchanged.
        Ref<NSString> path = NSString::stringWithUTF8String(name);
        // A save panel gives its file the required extension, as the platform's does.
        if (!isOpenPanel() && _requiredFileType && !path->pathExtension()->isEqualToString(_requiredFileType.get()))
            path = path->stringByAppendingPathExtension(*_requiredFileType);
        _filenames.push_back(path);
    }
    _filename = _filenames.front();
    _directory = _filename->stringByDeletingLastPathComponent();
    return NSOKButton;
}

NSOpenPanel::NSOpenPanel() = default;

NSOpenPanel::~NSOpenPanel() = default;

Ref<NSOpenPanel> NSOpenPanel::openPanel()
{
    return make<NSOpenPanel>();
}

int NSOpenPanel::runModalForDirectoryFileTypes(const NSString* directory, const NSString* file,
                                              const std::vector<std::string>& types)
{
    return runWithTypes(directory, file, types, _canChooseFiles, _canChooseDirectories, _allowsMultipleSelection);
}

int NSOpenPanel::runModalForDirectoryFile(const NSString* directory, const NSString* file)
{
    std::vector<std::string> types;
    if (_requiredFileType)
        types.push_back(_requiredFileType->UTF8String());
    return runModalForDirectoryFileTypes(directory, file, types);
}

Ref<NSArray> NSOpenPanel::filenames() const
{
    NSArray::Storage storage;
    for (const Ref<NSString>& name : _filenames)
        storage.push_back(name);
    return make<NSArray>(std::move(storage));
}

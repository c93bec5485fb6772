/*
 * Keeps a group's list of model paths in step with the files on disk and loads models through it.
 * Loading adds the path, checks for its index file and, when that is missing, asks the user for
 * the new place, swaps the path and posts the move. A relationship whose destination is unknown
 * enters through the method registered on QLModelGroup, which searches the listed models in order
 * and then lets the user choose a file. These routes share the path list and the group's flag that
 * says whether the user may still be asked.
 */
#include "designer/data/QLModelGroup+Quillora.h"

#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLModelGroup.h"

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSSavePanel.h"

#include <filesystem>
#include <system_error>

namespace {

Ref<NSString> text(std::string_view utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// An open panel for a model folder, starting at the path; the chosen model's folder, or nil.
Ref<NSString> chooseModel(const std::string& title, const NSString* startPath)
{
    Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    panel->setTitle(*text(title));
    // For "/m/Shop.eomodeld" the panel gets the directory "/m" and the file "Shop.eomodeld".
    Ref<NSString> directory = startPath ? startPath->stringByDeletingLastPathComponent() : nullptr;
    Ref<NSString> file = startPath ? startPath->lastPathComponent() : nullptr;
    if (panel->runModalForDirectoryFileTypes(directory.get(), file.get(), {"eomodeld"}) != NSOKButton || !panel->filename())
        return nullptr;
    return ql::modelFolderPath(*panel->filename());
}

// The group's path moved to the new one: the data sources bound to it follow the notification.
void replaceModelPath(QLModelGroup& group, const NSString& oldPath, const Ref<NSString>& newPath)
{
    Ref<NSMutableArray> paths = group.modelPaths();
    NSUInteger index = paths ? paths->indexOfObject(&oldPath) : NSNotFound;
    // Copied before the replacement, since oldPath may be the very string the array lets go of,
    // and the notification still needs it.
    Ref<NSString> old = NSString::stringWithString(oldPath);
    // A path that is not listed changes nothing in the array, but the move is posted all the same.
    if (index != NSNotFound)
        paths->replaceObjectAtIndex(index, newPath);
    NSNotificationCenter::defaultCenter()->postNotificationName(
        text(ModelPathChangedNotification), Ref<NSObject>(&group),
        NSDictionary::dictionaryWithKeysAndObjects({{text("OldPath"), old}, {text("NewPath"), newPath}}));
}

// Asks for a model file that is not where the group has it, while the group still asks; a
// refusal stops the asking. The readable new path, or nil.
Ref<NSString> relocatedModelPath(QLModelGroup& group, const NSString& path)
{
    if (!group.tryToFindModelPath())
        return nullptr;
    Ref<NSString> answer = ql::runOpenPanelForNewModelPath(path);
    if (!answer) {
        // One Cancel covers the whole group: later missing files in it are not asked about while
        // the flag is off.
        group.setTryToFindModelPath(false);
        return nullptr;
    }
    // Checked before the swap, so a choice without an index file leaves the old path listed. The
    // flag stays on, and the next attempt asks again.
    if (!ql::isReadableModelPath(*answer))
        return nullptr;
    replaceModelPath(group, path, answer);
    return answer;
}

// The model of a readable path in the group's model group, read on first use.
Ref<EOModel> loadedModel(QLModelGroup& group, const NSString& path)
{
    return ref_cast<EOModel>(group.modelAtPath(path));
}

// The relationship argument is unused, because the search goes by the destination's name alone. A
// name that is not a string gives nil.
Ref<NSObject> failedToLookupDestination(QLModelGroup& group, NSObject*, NSObject* entityName)
{
    auto* name = dynamic_cast<NSString*>(entityName);
    return name ? ql::relationshipFailedToLookupDestinationNamed(group, *name) : nullptr;
}

// Another listed group holding the model file gives this group its paths, and the data sources
// bound to it move over.
void mergeGroupHoldingModelPath(QLModelGroup& group, const NSString& path)
{
    // With false the call only looks for a listed group and creates none. Finding no group, or
    // this one, means there is nothing to merge.
    Ref<QLModelGroup> other = QLModelGroup::qlmodelGroupForModelPathCreateIfAbsent(path, false);
    if (!other || other.get() == &group)
        return;
    // The paths move over before the notification, so observers find them in the new group. A
    // group with A merged with one holding A and B ends with A and B.
    if (other->modelPaths())
        for (const Ref<NSObject>& otherPath : *other->modelPaths())
            if (!group.modelPaths() || !group.modelPaths()->containsObject(otherPath.get()))
                group._addModelPath(ref_cast<NSString>(otherPath));
    NSNotificationCenter::defaultCenter()->postNotificationName(
        text(DuplicateQLModelGroupFoundNotification), Ref<NSObject>(&group),
        NSDictionary::dictionaryWithKeysAndObjects(
            {{text("OldModelGroup"), other}, {text("NewModelGroup"), Ref<NSObject>(&group)}}));
}

// The entity from a model file the user picks; nil when the user cancels.
Ref<EOEntity> entityFromChosenModel(QLModelGroup& group, const NSString& entityName)
{
    // Each round asks, lets the user choose and tests the choice. The loop ends with a model that
    // holds the entity, or with nil as soon as the user declines any of the panels.
    for (;;) {
        if (NSRunAlertPanel(text("EOEntity Not Found!").get(),
                            *NSString::stringWithFormat("The EOEntity %@ was not found. Would you like to try to find the "
                                                        "model file that contains it?",
                                                        &entityName),
                            text("OK").get(), text("Cancel").get(), nullptr)
            != NSAlertDefaultReturn)
            return nullptr;
        // The last listed path gives the open panel its starting folder.
        Ref<NSArray> paths = group.modelPaths();
        auto* last = paths && paths->count() ? dynamic_cast<NSString*>(paths->lastObject().get()) : nullptr;
        Ref<NSString> chosen = chooseModel(NSString::stringWithFormat("Select Model for %@", &entityName)->UTF8String(), last);
        if (!chosen)
            return nullptr;
        // The file is first read as a model of its own, so a wrong choice is turned down without
        // touching the group.
        Ref<EOModel> model = EOModel::modelWithContentsOfFile(*chosen);
        if (model && model->entityNamed(entityName)) {
            // The merge may already bring in the chosen path, so the test for a missing path has
            // to come after it.
            mergeGroupHoldingModelPath(group, *chosen);
            if (!group.modelPaths() || !group.modelPaths()->containsObject(chosen.get()))
                group._addModelPath(chosen);
            // The entity returned is the one from the group's own load, not from the trial model
            // above, so it belongs with the group's other entities.
            Ref<EOModel> loaded = loadedModel(group, *chosen);
            return loaded ? loaded->entityNamed(entityName) : nullptr;
        }
        if (NSRunAlertPanel(text("Not Found").get(),
                            *NSString::stringWithFormat("The specified entity, %@, was not present in that model. Try again?",
                                                        &entityName),
                            text("OK").get(), text("Cancel").get(), nullptr)
            != NSAlertDefaultReturn)
            return nullptr;
    }
}

} // namespace

void ql::registerModelGroupMethods()
{
    QLModelGroup::staticClass()->addMethod(EORelationshipFailedToLookupDestinationSelector, &failedToLookupDestination);
}

bool ql::isReadableModelPath(const NSString& path)
{
    std::filesystem::path folder(modelFolderPath(path)->UTF8String());
    std::error_code error;
    // The test is for a regular file of that name in the folder. The overload with an error code
    // answers false for a missing folder instead of throwing.
    return std::filesystem::is_regular_file(folder / "index.eomodeld", error);
}

Ref<NSString> ql::modelFolderPath(const NSString& path)
{
    // "/m/Shop.eomodeld/index.eomodeld" becomes "/m/Shop.eomodeld"; any other path comes back
    // unchanged, without a look at the disk.
    if (path.lastPathComponent()->isEqualToString("index.eomodeld"))
        return path.stringByDeletingLastPathComponent();
    return NSString::stringWithString(path);
}

Ref<EOModel> ql::loadModelAtPath(QLModelGroup& group, const NSString& path)
{
    // Added before the check on disk, so that a relocation finds the old path in the list and can
    // replace it. The path stays listed even when nil is returned.
    if (!group.modelPaths() || !group.modelPaths()->containsObject(&path))
        group._addModelPath(NSString::stringWithString(path));
    Ref<NSString> readable = NSString::stringWithString(path);
    // The second test also assigns: readable keeps the given path when the file is there, and
    // otherwise becomes the relocated path or nil.
    if (!isReadableModelPath(path) && !(readable = relocatedModelPath(group, path)))
        return nullptr;
    return loadedModel(group, *readable);
}

Ref<NSString> ql::runOpenPanelForNewModelPath(const NSString& oldPath)
{
    // The question shows the bare name, "Shop" for "/m/Shop.eomodeld".
    Ref<NSString> name = oldPath.lastPathComponent()->stringByDeletingPathExtension();
    if (NSRunAlertPanel(text("Model File Not Found!").get(),
                        *NSString::stringWithFormat("The model file %@ was not found. Would you like to try to locate it?", name),
                        text("OK").get(), text("Cancel").get(), nullptr)
        != NSAlertDefaultReturn)
        return nullptr;
    return chooseModel("Find Missing EOModel", &oldPath);
}

Ref<EOEntity> ql::relationshipFailedToLookupDestinationNamed(QLModelGroup& group, const NSString& entityName)
{
    // The loop walks a copy, because relocating or removing a path changes the group's own array.
    Ref<NSArray> paths = group.modelPaths() ? NSArray::arrayWithArray(*group.modelPaths()) : NSArray::array();
    for (const Ref<NSObject>& pathObject : *paths) {
        auto* path = dynamic_cast<NSString*>(pathObject.get());
        if (!path)
            continue;
        Ref<NSString> readable = NSString::stringWithString(*path);
        if (!isReadableModelPath(*path) && !(readable = relocatedModelPath(group, *path))) {
            // A missing file that is not relocated leaves the list here, unlike in
            // loadModelAtPath. After a refusal the remaining missing paths go without a question.
            group.modelPaths()->removeObject(path);
            continue;
        }
        Ref<EOModel> model = loadedModel(group, *readable);
        // The first model in list order that has the entity wins; one that fails to load is passed
        // over.
        if (Ref<EOEntity> entity = model ? model->entityNamed(entityName) : nullptr)
            return entity;
    }
    return entityFromChosenModel(group, entityName);
}

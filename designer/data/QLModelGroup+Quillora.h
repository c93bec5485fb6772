// QLModelGroup(Quillora): the designer loads a group's model files into a model group of the
// Enterprise Objects layer, asks the user for a model file that has moved, and finds the model
// that holds an entity another model's relationship names. Moves and merges are posted
// (ModelPathChangedNotification, DuplicateQLModelGroupFoundNotification), so the data sources
// bound to the group follow them.
#pragma once

#include "platform/foundation/NSString.h"

class EOEntity;
class EOModel;
class QLModelGroup;

namespace ql {

// Registers "relationship:failedToLookupDestinationNamed:" on QLModelGroup: the loaded model
// group asks its delegate, the group, by that name.
void registerModelGroupMethods();

// Adds the path to the group and loads its model. An unreadable path is asked for once per group
// (runOpenPanelForNewModelPath); an answer replaces the path and is posted. The model, or nil.
Ref<EOModel> loadModelAtPath(QLModelGroup& group, const NSString& path);
// "Model File Not Found!", then an open panel for the moved model; its path or nil.
Ref<NSString> runOpenPanelForNewModelPath(const NSString& oldPath);
// The entity from the group's other model files, else from a model file the user chooses; nil
// when none has it or the user cancels.
Ref<EOEntity> relationshipFailedToLookupDestinationNamed(QLModelGroup& group, const NSString& entityName);

// A model folder, or the "index.eomodeld" in it, that holds a readable index.
bool isReadableModelPath(const NSString& path);
// A chosen "index.eomodeld" stands for the folder that holds it.
Ref<NSString> modelFolderPath(const NSString& path);

} // namespace ql

// QLEOFDataSource: a data source bound to an Enterprise Objects model file. The engine keeps the
// model's path and group; the designer loads the model and answers the schema from it.
#pragma once

#include "engine/report/QLDataSource.h"
#include "engine/report/QLModelGroup.h"

// Posted by the designer with a model group as object: userInfo "OldPath" and "NewPath" when a
// model file has moved, "OldModelGroup" and "NewModelGroup" when two groups turned out to be one.
inline constexpr const char* ModelPathChangedNotification = "ModelPathChangedNotification";
inline constexpr const char* DuplicateQLModelGroupFoundNotification = "DuplicateQLModelGroupFoundNotification";

class NSNotification;

class QLEOFDataSource : public QLDataSource {
    QL_OBJECT(QLEOFDataSource, QLDataSource)
public:
    ~QLEOFDataSource() override;
    static void setUpClass(Class& record);

    const Ref<NSString>& modelPath() const { return _modelPath; }
    void setModelPath(Ref<NSString> modelPath);
    // Without a group, one is looked up (or made) for a non-empty model path first.
    Ref<QLModelGroup> modelGroup();
    // Stops observing the old group and observes the new one's notifications.
    void setModelGroup(Ref<QLModelGroup> modelGroup);
    // Adopts "NewPath" when "OldPath" is the current path.
    void modelPathChanged(NSNotification& notification);
    // Switches to "NewModelGroup" when the current group is "OldModelGroup".
    void modelGroupChanged(NSNotification& notification);

    Ref<NSObject> copyWithZone() const override;

    // The run's objects as for any data source; bound to a model, a table the program gave no
    // rows for raises, naming the template, the table and the model, rather than print empty.
    Ref<NSArray> _fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const override;

    // The data-source keys plus "ModelPath" and "ModelGroup". Both are read back too: the one
    // engine serves the designer as well, and a template saved again must keep its model.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    QLEOFDataSource();
    QLEOFDataSource(const QLEOFDataSource& other);

private:
    Ref<NSString> _modelPath;
    Ref<QLModelGroup> _modelGroup;
};

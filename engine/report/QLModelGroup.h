// QLModelGroup: the Enterprise Objects model files a set of data sources comes from. The engine
// only keeps the paths; the designer loads the models and sets the loaded group.
#pragma once

#include "engine/report/QLDataSource.h"

class QL_EXPORT QLModelGroup : public QLDataSource {
    QL_OBJECT(QLModelGroup, QLDataSource)
public:
    ~QLModelGroup() override;
    static void setUpClass(Class& record);

    // The first listed group holding the path; otherwise a new listed group holding it.
    static Ref<QLModelGroup> qlmodelGroupForModelPath(const NSString& modelPath);
    // The same; without creating, nil when no group holds the path.
    static Ref<QLModelGroup> qlmodelGroupForModelPathCreateIfAbsent(const NSString& modelPath, bool createIfAbsent);
    // The groups made by path lookup that are still alive, oldest first. A group leaves the list
    // when its last owner lets it go.
    static Ref<NSArray> allInstances();

    const Ref<NSMutableArray>& modelPaths() const { return _modelPaths; }
    // The loaded model group (an EOModelGroup, reached by name): made by modelAtPath or set by
    // the designer.
    const Ref<NSObject>& eomodelGroup() const { return _eomodelGroup; }
    void setEomodelGroup(Ref<NSObject> group);
    bool tryToFindModelPath() const { return _tryToFindModelPath; }
    void setTryToFindModelPath(bool flag) { _tryToFindModelPath = flag; }
    void _addModelPath(Ref<NSString> modelPath);
    // The model (an EOModel) of the ".eomodeld" folder at the path, read into the loaded model
    // group the first time (the group is made on first use, with this group as its delegate);
    // nil when the file cannot be read, why being logged. Asks no one about moved files: the
    // designer does that before.
    Ref<NSObject> modelAtPath(const NSString& path);

    Ref<NSObject> copyWithZone() const override;

    // The data-source keys plus "ModelPaths". A group read from an archive is not listed.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    // init: the data-source initialisation, and the designer may look for moved model files.
    QLModelGroup();
    QLModelGroup(const QLModelGroup& other);

private:
    Ref<NSMutableArray> _modelPaths;
    Ref<NSObject> _eomodelGroup;
    bool _tryToFindModelPath = true;
    bool _isListed = false;
    // Whether this group is the delegate of _eomodelGroup, which it made.
    bool _isEomodelGroupDelegate = false;
};

// Whole-process fetch figures for the Enterprise-Objects layer, measured with /usr/bin/time -v
// by bench/run-fetch-bench on data made by bench/make-fetch-data:
//   quillora_fetch_bench fetch MODEL ENTITY          every row of the entity as records
//   quillora_fetch_bench read MODEL ENTITY           the same, then every class property of each
//   quillora_fetch_bench walk MODEL ENTITY RELATION  every row, then the to-many relationship of each
//   quillora_fetch_bench load MODEL                  reading the model only
// Prints what it counted, so that a run that did less shows.
#include "engine/EngineClasses.h"
#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOFClasses.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOEntity.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/eof/EOObjectStoreCoordinator.h"
#include "platform/foundation/NSException.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

Ref<EOModel> loadModel(const char* path)
{
    Ref<EOModel> model = EOModel::modelWithContentsOfFile(*NSString::stringWithUTF8String(path));
    if (!model)
        NSException::raiseFormat(NSGenericException, "%s: no model", path);
    return model;
}

Ref<NSArray> fetchAll(const Ref<EOModel>& model, const char* entityName, EOEditingContext& editingContext)
{
    auto group = make<EOModelGroup>();
    group->addModel(model);
    EOModelGroup::setDefaultGroup(group);
    auto fetchSpecification = make<EOFetchSpecification>(NSString::stringWithUTF8String(entityName), nullptr, nullptr, false, true, nullptr);
    return editingContext.objectsWithFetchSpecification(*fetchSpecification);
}

int run(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::string mode = argv[1];
    Ref<EOModel> model = loadModel(argv[2]);
    if (mode == "load") {
        std::printf("%zu entities\n", model->entities()->count());
        return 0;
    }
    if (argc < 4)
        return 2;
    auto editingContext = make<EOEditingContext>(make<EOObjectStoreCoordinator>());
    Ref<NSArray> records = fetchAll(model, argv[3], *editingContext);
    std::size_t values = 0;
    if (mode == "read") {
        Ref<NSArray> names = model->entityNamed(*NSString::stringWithUTF8String(argv[3]))->classPropertyNames();
        for (const Ref<NSObject>& object : *records)
            for (const Ref<NSObject>& name : *names)
                values += object->valueForKey(static_cast<NSString&>(*name)) ? 1 : 0;
    } else if (mode == "walk" && argc == 5) {
        Ref<NSString> relationship = NSString::stringWithUTF8String(argv[4]);
        for (const Ref<NSObject>& object : *records)
            values += static_cast<NSArray&>(*object->valueForKey(*relationship)).count();
    } else if (mode != "fetch") {
        return 2;
    }
    std::printf("%zu records, %zu values\n", records->count(), values);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ql::registerEngineClasses();
    registerEOFClasses();
    try {
        int status = run(argc, argv);
        if (status == 2)
            std::fprintf(stderr, "usage: %s fetch|read MODEL ENTITY | walk MODEL ENTITY RELATIONSHIP | load MODEL\n", argv[0]);
        return status;
    } catch (const NSException& exception) {
        std::fprintf(stderr, "%s\n", exception.reason().c_str());
        return 1;
    }
}

// Fuzz target of the animation a template keeps for the designer: any archive text either raises
// NSException or gives a document whose animation plays at any time, steps, rescales and is
// written again without failing in any other way.
#include "designer/app/DesignerClasses.h"
#include "designer/editor/QLAnimationManager.h"

#include "engine/EngineClasses.h"
#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"

#include <cstdint>

namespace {

void exercise(QLAnimationManager& manager)
{
    for (double t : {-7.5, 0.0, 0.3, 2.5, 1e9})
        manager.setTime(t);
    manager.frameForward();
    manager.frameBackward();
    manager.setMaxTimeWithScale(manager.maxTime() * 2);
    manager.setBackAndForth(!manager.backAndForth());
    manager.setTime(3.7);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool registered = (ql::registerEngineClasses(), registerDesignerClasses(), true);
    (void)registered;
    Ref<NSObject> root;
    try {
        root = QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(data, size));
    } catch (const NSException&) {
        return 0;
    }
    auto* document = dynamic_cast<QLDocumentInfo*>(root.get());
    auto* manager = document ? dynamic_cast<QLAnimationManager*>(document->animManager().get()) : nullptr;
    if (!manager)
        return 0;
    exercise(*manager);
    try {
        QLArchiver::archiver()->dataForObject(document);
    } catch (const NSException&) {
    }
    return 0;
}

/*
 * Reads a record by making a QLMutablePath, filling it from the archiver and then passing it to
 * rememberObject, so the caller gets that path and no QLBezierPath.
 */
#include "engine/graphics/QLBezierPath.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLMutablePath.h"

QLBezierPath::~QLBezierPath() = default;

void QLBezierPath::setUpClass(Class& record)
{
    record.addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        Ref<QLMutablePath> path = make<QLMutablePath>();
        path->initWithArchiver(archiver);
        archiver.rememberObject(path.get());
        return Value::ofObject(path);
    });
}

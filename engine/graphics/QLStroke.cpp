/*
 * Builds strokes through one process-wide intern table, so that equal strokes are one object. The
 * factories and the archiver's reader alike make a candidate and hand it to the table, which
 * answers the stroke to use; the destructor takes a dying stroke out again. Equality and hash must
 * therefore agree, and both rest on the colour.
 */
#include "engine/graphics/QLStroke.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLInternTable.h"

#include <cmath>

namespace {

QLInternTable<QLStroke>& strokeTable()
{
    static QLInternTable<QLStroke> table;
    return table;
}

} // namespace

QLStroke::QLStroke(Key, Ref<QLColor> color, float lineWidth)
    : _lineWidth(lineWidth)
    , _color(std::move(color))
{
}

QLStroke::~QLStroke()
{
    // The members are still alive in this body, so the stroke can still be hashed and compared
    // while it is removed.
    strokeTable().remove(this);
}

void QLStroke::setUpClass(Class& record)
{
    record.addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        // A cast to a reference throws std::bad_cast when the argument is not an archiver.
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        float lineWidth = archiver.readFloatWithName("LineWidth");
        Ref<QLColor> color = archiver.readObjectWithName<QLColor>("Color");
        Ref<QLStroke> stroke = strokeWithColorLineWidth(std::move(color), lineWidth);
        // The interned stroke may not be the one this record made: remember the one answered.
        archiver.rememberObject(stroke.get());
        return Value::ofObject(stroke);
    });
}

Ref<QLStroke> QLStroke::strokeWithColorLineWidth(Ref<QLColor> color, float lineWidth)
{
    return strokeTable().intern(make<QLStroke>(Key(), std::move(color), lineWidth));
}

Ref<QLStroke> QLStroke::stroke()
{
    return strokeWithColorLineWidth(QLColor::blackColor(), 1.0f);
}

bool QLStroke::isEqual(const NSObject* other) const
{
    const auto* stroke = dynamic_cast<const QLStroke*>(other);
    return stroke && isEqualToStroke(*stroke);
}

bool QLStroke::isEqualToStroke(const QLStroke& other) const
{
    return std::fabs(_lineWidth - other._lineWidth) < 0.00001f && ql::isEqualObjects(_color.get(), other._color.get());
}

std::size_t QLStroke::hash() const
{
    // Widths compare with a tolerance, so only the colour enters the hash.
    return _color ? _color->hash() : 0;
}

Ref<NSObject> QLStroke::copyWithZone() const
{
    return Ref<NSObject>(const_cast<QLStroke*>(this));
}

void QLStroke::writeToArchiver(QLArchiver& archiver)
{
    // The names must match those read in "newWithArchiver:", or a written stroke would not read
    // back.
    archiver.writeFloatWithName(_lineWidth, "LineWidth");
    archiver.writeObjectWithName(_color.get(), "Color");
}

std::size_t QLStroke::internedCount()
{
    return strokeTable().size();
}

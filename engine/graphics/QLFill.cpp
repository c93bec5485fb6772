/*
 * Makes fills that are shared by value. The factories build a candidate and pass it to one table,
 * which answers an equal live fill if it has one and otherwise records the candidate. Equality
 * therefore decides sharing, and the destructor takes a fill out of the table again. Archive
 * reading ends in the same factory, so a record read twice yields one object while the first is
 * alive.
 */
#include "engine/graphics/QLFill.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLInternTable.h"
#include "engine/images/QLImageData.h"

namespace {

QLInternTable<QLFill>& fillTable()
{
    static QLInternTable<QLFill> table;
    return table;
}

} // namespace

// The style should fit a signed char, since it is narrowed before any comparison: 257 would be
// stored as 1 and be interned as style 1.
QLFill::QLFill(Key, Ref<QLColor> color, int style, Ref<QLImageData> imageData)
    : _color(std::move(color))
    , _style(static_cast<signed char>(style))
    , _imageData(std::move(imageData))
{
}

QLFill::~QLFill()
{
    // A rejected duplicate also gets here; its address was never entered, so remove finds nothing
    // and the equal fill stays.
    fillTable().remove(this);
}

void QLFill::setUpClass(Class& record)
{
    record.addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        // Object-valued keys in the order they were written, so references resolve.
        Ref<QLColor> color = archiver.readObjectWithName<QLColor>("Color");
        int style = archiver.readIntWithName("Style");
        Ref<QLImageData> imageData = archiver.readObjectWithName<QLImageData>("ImageData");
        Ref<QLFill> fill = fillWithColorStyleImageData(std::move(color), style, std::move(imageData));
        // The interned fill may not be the one this record made: remember the one answered.
        archiver.rememberObject(fill.get());
        return Value::ofObject(fill);
    });
}

Ref<QLFill> QLFill::fillWithColorStyle(Ref<QLColor> color, int style)
{
    return fillWithColorStyleImageData(std::move(color), style, nullptr);
}

Ref<QLFill> QLFill::fillWithColorStyleImageData(Ref<QLColor> color, int style, Ref<QLImageData> imageData)
{
    return fillTable().intern(make<QLFill>(Key(), std::move(color), style, std::move(imageData)));
}

Ref<QLFill> QLFill::fill()
{
    return fillWithColorStyle(QLColor::blackColor(), 0);
}

bool QLFill::isEqual(const NSObject* other) const
{
    // The cast gives null for a null argument or another class, so both compare unequal.
    const auto* fill = dynamic_cast<const QLFill*>(other);
    return fill && isEqualToFill(*fill);
}

bool QLFill::isEqualToFill(const QLFill& other) const
{
    return _style == other._style && ql::isEqualObjects(_color.get(), other._color.get())
        && ql::isEqualObjects(_imageData.get(), other._imageData.get());
}

std::size_t QLFill::hash() const
{
    // The image is left out: fills that differ only in their image share a hash and are told apart
    // by isEqual.
    return (_color ? _color->hash() : 0) ^ static_cast<std::size_t>(_style);
}

Ref<NSObject> QLFill::copyWithZone() const
{
    return Ref<NSObject>(const_cast<QLFill*>(this));
}

void QLFill::writeToArchiver(QLArchiver& archiver)
{
    // Same keys and order as the reader registered in setUpClass; change them together.
    archiver.writeObjectWithName(_color.get(), "Color");
    archiver.writeIntWithName(_style, "Style");
    archiver.writeObjectWithName(_imageData.get(), "ImageData");
}

std::size_t QLFill::internedCount()
{
    return fillTable().size();
}

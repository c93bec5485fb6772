// QLStroke: how a shape's outline is drawn, a line width and a colour. Strokes are immutable and
// interned: every shape with an equal stroke holds the same object, and an interned stroke leaves
// its table when the last outside Ref goes.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "engine/graphics/QLColor.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class QLArchiver;

class QL_EXPORT QLStroke : public NSObject, public QLArchiving {
    QL_OBJECT(QLStroke, NSObject)
public:
    QLStroke(const QLStroke&) = delete;
    ~QLStroke() override;
    // Registers "newWithArchiver:": a stroke record reads as the interned stroke.
    static void setUpClass(Class& record);

    // The interned stroke equal to these values: line widths within 0.00001, the same colour object.
    static Ref<QLStroke> strokeWithColorLineWidth(Ref<QLColor> color, float lineWidth);
    // Black (blackColor), line width 1.
    static Ref<QLStroke> stroke();

    float lineWidth() const { return _lineWidth; }
    const Ref<QLColor>& color() const { return _color; }

    bool isEqual(const NSObject* other) const override;
    bool isEqualToStroke(const QLStroke& other) const;
    std::size_t hash() const override;
    // Strokes are immutable: a copy is the stroke itself, so it stays interned.
    Ref<NSObject> copyWithZone() const override;

    void writeToArchiver(QLArchiver& archiver) override;

    // The number of live interned strokes.
    static std::size_t internedCount();

private:
    struct Key {
        explicit Key() = default;
    };

protected:
    // Only the factories can make a Key, so every object comes through the table.
    QLStroke(Key, Ref<QLColor> color, float lineWidth);

private:
    float _lineWidth;
    Ref<QLColor> _color;
};

// QLFill: how a shape's inside is painted, a colour, a style (0 a plain colour fill) and an
// optional texture image. Fills are immutable and interned like strokes.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "engine/graphics/QLColor.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class QLArchiver;
class QLImageData;

class QL_EXPORT QLFill : public NSObject, public QLArchiving {
    QL_OBJECT(QLFill, NSObject)
public:
    QLFill(const QLFill&) = delete;
    ~QLFill() override;
    // Registers "newWithArchiver:": a fill record reads as the interned fill.
    static void setUpClass(Class& record);

    // The interned fill equal to these values: same style, the same colour object and the same
    // or equal image data.
    static Ref<QLFill> fillWithColorStyle(Ref<QLColor> color, int style);
    static Ref<QLFill> fillWithColorStyleImageData(Ref<QLColor> color, int style, Ref<QLImageData> imageData);
    // Black (blackColor), style 0, no image.
    static Ref<QLFill> fill();

    const Ref<QLColor>& color() const { return _color; }
    int style() const { return _style; }
    const Ref<QLImageData>& imageData() const { return _imageData; }

    bool isEqual(const NSObject* other) const override;
    bool isEqualToFill(const QLFill& other) const;
    std::size_t hash() const override;
    // Fills are immutable: a copy is the fill itself, so it stays interned.
    Ref<NSObject> copyWithZone() const override;

    void writeToArchiver(QLArchiver& archiver) override;

    // The number of live interned fills.
    static std::size_t internedCount();

private:
    struct Key {
        explicit Key() = default;
    };

protected:
    // Only the factories can make a Key, so every object comes through the table.
    QLFill(Key, Ref<QLColor> color, int style, Ref<QLImageData> imageData);

private:
    Ref<QLColor> _color;
    signed char _style;
    Ref<QLImageData> _imageData;
};

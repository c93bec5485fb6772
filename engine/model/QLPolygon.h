// QLPolygon: a free outline (polygon or curve) in the shape's own coordinates; the designer's
// path editing changes its points.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

class QLMutablePath;

class QL_EXPORT QLPolygon : public QLShape {
    QL_OBJECT(QLPolygon, QLShape)
protected:
    // Draws its fill.
    QLPolygon();
    // The copy gets a copy of the outline: copies never share one.
    QLPolygon(const QLPolygon& other);

public:
    ~QLPolygon() override;

    // The outline; an empty path until one is set.
    Ref<QLPath> path() const override;
    // Nothing is recorded.
    void setPath(Ref<QLMutablePath> path);
    // The index of the point the designer is dragging.
    int mouseDownPointIndex() const { return _mouseDownPointIndex; }
    void setMouseDownPointIndex(int index) { _mouseDownPointIndex = index; }

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    Ref<QLMutablePath> _path;
    int _mouseDownPointIndex = 0;
};

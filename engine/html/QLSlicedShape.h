// QLSlicedShape: a child of a container as the grouping of rows and columns reads it: the keys
// "horizontalSlice" and "verticalSlice" answer the shape's slices (QLShape+Slices). The writer
// groups and sorts these and takes the shapes back out, so the model's classes need no keys
// for the HTML layer.
#pragma once

#include "engine/html/QLSlice.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/Export.h"

class QL_EXPORT QLSlicedShape : public NSObject {
    QL_OBJECT(QLSlicedShape, NSObject)
protected:
    explicit QLSlicedShape(Ref<QLShape> shape);
    QLSlicedShape(const QLSlicedShape&) = default;

public:
    ~QLSlicedShape() override;
    // Declares the keys "horizontalSlice" and "verticalSlice".
    static void setUpClass(Class& record);

    QLShape& shape() const { return *_shape; }
    Ref<QLSlice> horizontalSlice() const;
    Ref<QLSlice> verticalSlice() const;

private:
    Ref<QLShape> _shape;
};

// QLGraphContent: the plotting area of a graph. Filling gives it the bars as one path in its own
// coordinates, whose bounds are the content's bounds, and one rotated label text per bar.
#pragma once

#include "engine/model/QLShape.h"

class QLMutablePath;

class QLGraphContent : public QLShape {
    QL_OBJECT(QLGraphContent, QLShape)
protected:
    // Filled light grey and stroked.
    QLGraphContent();
    // Copies share the path.
    QLGraphContent(const QLGraphContent& other);

public:
    ~QLGraphContent() override;

    // The bars; nil before filling, and then nothing is drawn.
    Ref<QLPath> path() const override;
    void setPath(Ref<QLMutablePath> path);

private:
    Ref<QLMutablePath> _path;
};

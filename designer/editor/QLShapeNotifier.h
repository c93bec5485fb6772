// QLShapeNotifier: the designer's observer of shape trees (engine/model/QLChangeRecording.h).
// The root of the tree that changed posts "ShapeNeedsDisplay" before a visible change and
// "BoundsChanged" after a move or resize, through the default notification center, with the
// root as the object and {"Shape": the shape that changed} as the userInfo. Before a bounds
// change is posted, the shape and its ancestors whose class registers
// "postBoundsChangedNotificationForShape:" get it with the shape that changed.
#pragma once

#include "engine/model/QLChangeRecording.h"

class NSNotification;
class NSString;

// The notification names and the userInfo key.
const NSString* QLShapeNeedsDisplayNotification();
const NSString* QLBoundsChangedNotification();
const NSString* QLShapeKey();
// The shape that changed, from the userInfo of either notification; nullptr when missing.
QLShape* QLChangedShape(const NSNotification& notification);

class QLShapeNotifier final : public QLShapeObserver {
public:
    // Points ql::shapeObserver at the one notifier of the process.
    static void install();

    void shapeNeedsDisplay(QLShape& root, QLShape& shape) override;
    void shapeBoundsChanged(QLShape& root, QLShape& shape) override;
    // A parent whose class registers "willInsertChild:" (a table row) prepares the child.
    void shapeWillInsertChild(QLShape& parent, QLShape& child) override;

private:
    static void tellAncestors(QLShape& shape);
};

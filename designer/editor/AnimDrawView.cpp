/*
 * Loads a template from the application bundle into an editing view and turns each click into
 * playback, with the direction held in a flag common to all instances.
 */
#include "designer/editor/AnimDrawView.h"

#include "designer/editor/QLAnimationManager.h"

#include "platform/foundation/NSBundle.h"

bool AnimDrawView::s_playsForward = false;

AnimDrawView::AnimDrawView(NSRect frame) : DrawView(frame)
{
    Ref<NSString> path = NSBundle::mainBundle()->pathForResource(*NSString::stringWithUTF8String("InfoPanel"),
                                                                 NSString::stringWithUTF8String("rpt").get());
    // Without the template the view keeps the document its base class gave it.
    if (!path)
        return;
    if (Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(path.get()))
        setDocumentInfo(document);
}

AnimDrawView::~AnimDrawView() = default;

void AnimDrawView::mouseDown(NSEvent&)
{
    QLAnimationManager* animation = animManager();
    bool forward = s_playsForward;
    // Flipped before the test for a manager, so a click that plays nothing still changes the
    // direction.
    s_playsForward = !s_playsForward;
    if (!animation)
        return;
    if (forward) {
        animation->play();
        animation->setPlayStartTime(static_cast<float>(animation->maxTime()));
        return;
    }
    animation->playBackward();
    animation->setPlayStartTime(0);
}

// QuilloraNSApplicationPose: the designer's application class. Every event it dispatches,
// other than a left-mouse drag or release, ends a suspension of undo recording that a
// mouse-tracking loop began, so one drag leaves one undo step.
#pragma once

#include "platform/kit/NSApplication.h"

class QuilloraNSApplicationPose : public NSApplication {
    QL_OBJECT(QuilloraNSApplicationPose, NSApplication)
public:
    ~QuilloraNSApplicationPose() override;

    // Makes this the class of the process's application, whatever the program is called.
    static void load();

    void sendEvent(NSEvent& event) override;

protected:
    QuilloraNSApplicationPose();
    QuilloraNSApplicationPose(const QuilloraNSApplicationPose&) = delete;
};

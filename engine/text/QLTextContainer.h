// QLTextContainer: a frame rectangle kept only so that templates naming it read and write back.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

class QLArchiver;

class QLTextContainer : public NSObject, public QLArchiving {
    QL_OBJECT(QLTextContainer, NSObject)
protected:
    QLTextContainer() = default;
    explicit QLTextContainer(NSRect frame) : _frame(frame) {}
    QLTextContainer(const QLTextContainer&) = default;

public:
    ~QLTextContainer() override;

    NSRect frame() const { return _frame; }

    // "frame" (rectangle).
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    NSRect _frame;
};

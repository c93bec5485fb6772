// QLBezierPath: an archive name only. A record of this class reads as a QLMutablePath.
#pragma once

#include "platform/foundation/NSObject.h"

class QLBezierPath : public NSObject {
    QL_OBJECT(QLBezierPath, NSObject)
protected:
    QLBezierPath() = default;
    QLBezierPath(const QLBezierPath&) = default;

public:
    ~QLBezierPath() override;
    // Registers "newWithArchiver:".
    static void setUpClass(Class& record);
};

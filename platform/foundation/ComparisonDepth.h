// Collections compare their elements by value, so a collection that contains itself (directly
// or through others) would compare without end. Each comparison of collections counts one level;
// past the limit, collections compare by identity only. Single-threaded by design.
#pragma once

#include "platform/foundation/Export.h"

namespace ql {

class QL_EXPORT ComparisonDepth {
public:
    static constexpr int maximum = 512;

    ComparisonDepth() { ++depth(); }
    ~ComparisonDepth() { --depth(); }
    ComparisonDepth(const ComparisonDepth&) = delete;
    ComparisonDepth& operator=(const ComparisonDepth&) = delete;

    bool exceeded() const { return depth() > maximum; }

private:
    static int& depth()
    {
        static int level = 0;
        return level;
    }
};

} // namespace ql

// NSNumber(Quillora): pseudo-random numbers in a range.
#include "engine/foundation/NSNumber+Quillora.h"

#include <random>

namespace {

// One generator for the process; single-threaded by design.
std::mt19937& generator()
{
    static std::mt19937 engine {std::random_device {}()};
    return engine;
}

} // namespace

namespace ql {

int randomIntBetweenThisAndThat(int low, int high)
{
    if (high <= low)
        return low;
    std::uniform_int_distribution<long long> spread(0, static_cast<long long>(high) - low - 1);
    return static_cast<int>(low + spread(generator()));
}

double randomDoubleBetweenThisAndThat(double low, double high)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return low + unit(generator()) * (high - low);
}

} // namespace ql

// NSNumber(Quillora): pseudo-random numbers in a range.
#pragma once


namespace ql {

// low + a pseudo-random integer in [0, high - low); low when high <= low.
int randomIntBetweenThisAndThat(int low, int high);
// low + u (high - low), u uniform in [0, 1).
double randomDoubleBetweenThisAndThat(double low, double high);

} // namespace ql

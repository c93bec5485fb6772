// QLMutablePath(FitCurve): a freehand run at the end of a path smoothed into curves.
#pragma once

class QLMutablePath;

namespace ql {

// Replaces the points from index k to the end with curves fitted within a squared distance of
// 40; repeated points and back-and-forth steps (A, B, A) are left out first. Fewer than two
// points left leave the path as it was. The path always starts with a move.
void fitCurveFromPointIndex(QLMutablePath& path, int k);

} // namespace ql

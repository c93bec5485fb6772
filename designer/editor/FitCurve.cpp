/*
 * Fits a chain of cubics to a run of points by divide and conquer. FitCurve takes end tangents
 * from the outermost point pairs, then FitCubic works through a stack of index runs, appending a
 * curve for a run that fits and cutting one that does not. An attempt assigns parameters by chord
 * length, solves for the two inner control points, measures the worst squared deviation and, if
 * that is close enough, refines the parameters by Newton steps and solves again. Parameter vectors
 * count from 0 at the run's first point, while d is indexed absolutely.
 */
#include "designer/editor/FitCurve.h"

#include <algorithm>
#include <cmath>

namespace ql {

namespace {

// Caps the refits spent on one run before it is split instead.
constexpr int s_maxReparameterizations = 4;

NSPoint point(double x, double y)
{
    return NSMakePoint(static_cast<float>(x), static_cast<float>(y));
}

} // namespace

NSPoint V2Add(NSPoint a, NSPoint b)
{
    // The casts make the sum run in double, so rounding to float happens once, on the result.
    return point(static_cast<double>(a.x) + b.x, static_cast<double>(a.y) + b.y);
}

NSPoint V2Sub(NSPoint a, NSPoint b)
{
    return point(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

NSPoint V2Negate(NSPoint v)
{
    return NSMakePoint(-v.x, -v.y);
}

// Sets the vector's length rather than multiplying it: (3, 4) with length 10 becomes (6, 8). A
// negative length reverses the direction, and a zero vector comes back unchanged because it has no
// direction to keep.
NSPoint V2Scale(NSPoint v, double length)
{
    double current = V2Length(v);
    if (current == 0)
        return v;
    return point(v.x * length / current, v.y * length / current);
}

NSPoint V2Normalize(NSPoint v)
{
    return V2Scale(v, 1);
}

double V2Length(NSPoint v)
{
    return std::sqrt(V2SquaredLength(v));
}

double V2SquaredLength(NSPoint v)
{
    return static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
}

double V2Dot(NSPoint a, NSPoint b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
}

double V2DistanceBetween2Points(NSPoint a, NSPoint b)
{
    return V2Length(V2Sub(a, b));
}

// B0 to B3 are the cubic Bernstein weights of the four control points. They sum to 1 for a given
// u; at u = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
double B0(double u)
{
    double rest = 1 - u;
    return rest * rest * rest;
}

double B1(double u)
{
    double rest = 1 - u;
    return 3 * u * rest * rest;
}

double B2(double u)
{
    return 3 * u * u * (1 - u);
}

double B3(double u)
{
    return u * u * u;
}

NSPoint Bezier(int degree, const NSPoint* controlPoints, double t)
{
    // Four points of two coordinates fill the work array, so a degree above 3 would run past its
    // end.
    degree = std::clamp(degree, 0, 3);
    std::array<double, 8> work {};
    for (int index = 0; index <= degree; ++index) {
        work[index * 2] = controlPoints[index].x;
        work[index * 2 + 1] = controlPoints[index].y;
    }
    // De Casteljau: repeated linear interpolation between neighbours.
    for (int level = 1; level <= degree; ++level) {
        // Ascending order allows the update in place: the right neighbour still holds the previous
        // level's value when it is read.
        for (int index = 0; index <= degree - level; ++index) {
            work[index * 2] = (1 - t) * work[index * 2] + t * work[(index + 1) * 2];
            work[index * 2 + 1] = (1 - t) * work[index * 2 + 1] + t * work[(index + 1) * 2 + 1];
        }
    }
    return point(work[0], work[1]);
}

// Gives each point its share of the distance travelled along the run. Points (0,0), (3,4), (3,14)
// accumulate 0, 5, 15 and yield 0, 1/3, 1. If all points coincide the total is 0 and the zeros are
// returned undivided.
std::vector<double> ChordLengthParameterize(const NSPoint* d, int first, int last)
{
    std::vector<double> u(static_cast<std::size_t>(last - first + 1));
    for (int index = first + 1; index <= last; ++index)
        u[index - first] = u[index - first - 1] + V2DistanceBetween2Points(d[index], d[index - 1]);
    double total = u.back();
    if (total == 0)
        return u;
    for (double& parameter : u)
        parameter /= total;
    return u;
}

// Averages the steps on both sides of the point, so it needs a neighbour on each side. The result
// points backwards, towards lower indices: for (0,0), (1,1), (2,0) it is (-1, 0). It is zero when
// the two neighbours coincide.
NSPoint ComputeCenterTangent(const NSPoint* d, int center)
{
    NSPoint before = V2Sub(d[center - 1], d[center]);
    NSPoint after = V2Sub(d[center], d[center + 1]);
    NSPoint sum = V2Add(before, after);
    return V2Normalize(point(sum.x / 2.0, sum.y / 2.0));
}

// Least-squares fit with fixed end points and tangent directions, leaving two unknowns: how far
// each inner control point lies along its tangent. c and x hold the 2 by 2 normal equations,
// solved by Cramer's rule.
BezierCurve GenerateBezier(const NSPoint* d, int first, int last, const std::vector<double>& u, NSPoint tangent1,
                           NSPoint tangent2)
{
    double c[2][2] = {{0, 0}, {0, 0}};
    double x[2] = {0, 0};
    for (int index = 0; index <= last - first; ++index) {
        double parameter = u[index];
        NSPoint a0 = V2Scale(tangent1, B1(parameter));
        NSPoint a1 = V2Scale(tangent2, B2(parameter));
        c[0][0] += V2Dot(a0, a0);
        c[0][1] += V2Dot(a0, a1);
        c[1][1] += V2Dot(a1, a1);
        // The curve's position if both inner control points sat on their end points; the remainder
        // is what the tangent lengths must account for.
        NSPoint onChord = V2Add(point(d[first].x * (B0(parameter) + B1(parameter)), d[first].y * (B0(parameter) + B1(parameter))),
                                point(d[last].x * (B2(parameter) + B3(parameter)), d[last].y * (B2(parameter) + B3(parameter))));
        NSPoint rest = V2Sub(d[first + index], onChord);
        x[0] += V2Dot(a0, rest);
        x[1] += V2Dot(a1, rest);
    }
    c[1][0] = c[0][1];
    double determinant = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    // With three points only the middle one contributes, so parallel tangents can make the system
    // singular. A tiny nonzero value avoids dividing by zero; if it is zero too, as with a zero
    // tangent, -1 selects the fallback below.
    if (determinant == 0)
        determinant = c[0][0] * c[1][1] * 1e-11;
    double alphaLeft = determinant == 0 ? -1 : (x[0] * c[1][1] - x[1] * c[0][1]) / determinant;
    double alphaRight = determinant == 0 ? -1 : (c[0][0] * x[1] - c[1][0] * x[0]) / determinant;
    // A negative (or unknown) length has no meaning: fall back on a third of the chord.
    if (!(alphaLeft >= 0) || !(alphaRight >= 0)) {
        alphaLeft = V2DistanceBetween2Points(d[last], d[first]) / 3;
        alphaRight = alphaLeft;
    }
    return {d[first], V2Add(d[first], V2Scale(tangent1, alphaLeft)), V2Add(d[last], V2Scale(tangent2, alphaRight)),
            d[last]};
}

// One Newton step towards the parameter where the offset from target is perpendicular to the
// curve. The root sought is that of offset · slope, whose derivative is slope · slope + offset ·
// bend.
double NewtonRaphsonRootFind(const BezierCurve& curve, NSPoint target, double u)
{
    NSPoint first[3];
    NSPoint second[2];
    for (int index = 0; index < 3; ++index)
        first[index] = point((static_cast<double>(curve[index + 1].x) - curve[index].x) * 3,
                             (static_cast<double>(curve[index + 1].y) - curve[index].y) * 3);
    for (int index = 0; index < 2; ++index)
        second[index] = point((static_cast<double>(first[index + 1].x) - first[index].x) * 2,
                              (static_cast<double>(first[index + 1].y) - first[index].y) * 2);
    NSPoint onCurve = Bezier(3, curve.data(), u);
    NSPoint slope = Bezier(2, first, u);
    NSPoint bend = Bezier(1, second, u);
    NSPoint offset = V2Sub(onCurve, target);
    double numerator = V2Dot(offset, slope);
    double denominator = V2Dot(slope, slope) + V2Dot(offset, bend);
    // A flat spot gives no step: the parameter stays.
    if (denominator == 0 || !std::isfinite(denominator))
        return u;
    return u - numerator / denominator;
}

std::vector<double> Reparameterize(const NSPoint* d, int first, int last, const std::vector<double>& u,
                                   const BezierCurve& curve)
{
    std::vector<double> result(u.size());
    for (int index = first; index <= last; ++index)
        result[index - first] = NewtonRaphsonRootFind(curve, d[index], u[index - first]);
    return result;
}

double ComputeMaxError(const NSPoint* d, int first, int last, const BezierCurve& curve, const std::vector<double>& u,
                       int& splitPoint)
{
    splitPoint = (last - first + 1) / 2;
    double maxDistance = 0;
    // The end points are skipped because the curve starts and ends exactly on them.
    for (int index = first + 1; index < last; ++index) {
        double distance = V2SquaredLength(V2Sub(Bezier(3, curve.data(), u[index - first]), d[index]));
        // On a tie the later point wins.
        if (distance >= maxDistance) {
            maxDistance = distance;
            splitPoint = index;
        }
    }
    // The split must lie inside the run, or the recursion would never shrink it.
    splitPoint = std::clamp(splitPoint, first + 1, std::max(first + 1, last - 1));
    return maxDistance;
}

// The start point is stored for the first curve only, so n curves occupy 3n + 1 points. Curves
// must therefore arrive in order along the stroke.
void ConcatBezierCurve(FittedCurves& curves, const BezierCurve& curve)
{
    if (curves.curveCount == 0)
        curves.points.push_back(curve[0]);
    curves.points.insert(curves.points.end(), curve.begin() + 1, curve.end());
    ++curves.curveCount;
}

namespace {

// One run of points to fit with the tangents at its ends.
struct Run {
    int first;
    int last;
    NSPoint tangent1;
    NSPoint tangent2;
};

// The curve of the run when it fits; else the run's split point, in splitPoint.
bool fitOneCurve(const NSPoint* d, const Run& run, double error, BezierCurve& curve, int& splitPoint)
{
    int first = run.first;
    int last = run.last;
    // Two points leave nothing to measure, so the run is accepted at once with handles a third of
    // the chord long. This is what ends the splitting.
    if (last - first == 1) {
        double third = V2DistanceBetween2Points(d[last], d[first]) / 3;
        curve = {d[first], V2Add(d[first], V2Scale(run.tangent1, third)), V2Add(d[last], V2Scale(run.tangent2, third)),
                 d[last]};
        return true;
    }
    std::vector<double> u = ChordLengthParameterize(d, first, last);
    curve = GenerateBezier(d, first, last, u, run.tangent1, run.tangent2);
    double maxError = ComputeMaxError(d, first, last, curve, u, splitPoint);
    // Both sides are squared distances: an error of 4 admits deviations below 2 units.
    if (maxError < error)
        return true;
    // Refitting is tried only for a moderate miss. With error 4, a result from 4 up to 16 is
    // refined, and 16 or more splits immediately.
    if (maxError >= error * error)
        return false;
    for (int attempt = 0; attempt < s_maxReparameterizations; ++attempt) {
        std::vector<double> uPrime = Reparameterize(d, first, last, u, curve);
        curve = GenerateBezier(d, first, last, uPrime, run.tangent1, run.tangent2);
        maxError = ComputeMaxError(d, first, last, curve, uPrime, splitPoint);
        if (maxError < error)
            return true;
        // The next round refines these parameters further instead of starting again from chord
        // lengths.
        u = std::move(uPrime);
    }
    return false;
}

} // namespace

void FitCubic(const NSPoint* d, int first, int last, NSPoint tangent1, NSPoint tangent2, double error,
              FittedCurves& curves)
{
    // Runs that do not fit split at their worst point; a stack in place of recursion keeps a
    // long jagged stroke from exhausting the call stack. The left half is fitted first.
    std::vector<Run> pending {{first, last, tangent1, tangent2}};
    // Terminates because a split lies strictly inside its run, making both parts shorter. Requires
    // first < last on entry.
    while (!pending.empty()) {
        Run run = pending.back();
        pending.pop_back();
        BezierCurve curve;
        int splitPoint = 0;
        if (fitOneCurve(d, run, error, curve, splitPoint)) {
            ConcatBezierCurve(curves, curve);
            continue;
        }
        NSPoint centerTangent = ComputeCenterTangent(d, splitPoint);
        // The right part is pushed first so that the left is popped first. Both share the split
        // point, and opposite tangents there keep the joint smooth.
        pending.push_back({splitPoint, run.last, V2Negate(centerTangent), run.tangent2});
        pending.push_back({run.first, splitPoint, run.tangent1, centerTangent});
    }
}

FittedCurves FitCurve(const NSPoint* points, int count, double error)
{
    FittedCurves curves;
    if (!points || count < 2)
        return curves;
    NSPoint leftTangent = V2Normalize(V2Sub(points[1], points[0]));
    // Points inward from the last point, as the end tangent of a run must.
    NSPoint rightTangent = V2Normalize(V2Sub(points[count - 2], points[count - 1]));
    FitCubic(points, 0, count - 1, leftTangent, rightTangent, error, curves);
    return curves;
}

} // namespace ql

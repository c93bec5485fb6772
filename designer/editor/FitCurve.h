// The curve fitter of freehand strokes: a run of points becomes a chain of cubic Bezier
// curves that pass within a squared distance of every point, by Schneider's least-squares
// method ("An Algorithm for Automatically Fitting Digitized Curves", Graphics Gems, 1990).
// Points are float pairs, parameters and errors doubles.
#pragma once

#include "platform/foundation/NSGeometry.h"

#include <array>
#include <vector>

namespace ql {

using BezierCurve = std::array<NSPoint, 4>;

// Fitted curves: the first curve's start and its three further points, then three points
// (control 1, control 2, end) for each following curve, which starts where the last ended.
struct FittedCurves {
    std::vector<NSPoint> points;
    int curveCount = 0;
};

// Fewer than two points give no curve.
FittedCurves FitCurve(const NSPoint* points, int count, double error);
void FitCubic(const NSPoint* d, int first, int last, NSPoint tangent1, NSPoint tangent2, double error,
              FittedCurves& curves);
void ConcatBezierCurve(FittedCurves& curves, const BezierCurve& curve);
BezierCurve GenerateBezier(const NSPoint* d, int first, int last, const std::vector<double>& u, NSPoint tangent1,
                           NSPoint tangent2);
std::vector<double> Reparameterize(const NSPoint* d, int first, int last, const std::vector<double>& u,
                                   const BezierCurve& curve);
double NewtonRaphsonRootFind(const BezierCurve& curve, NSPoint point, double u);
// The Bezier of the degree (up to 3) with the control points at t.
NSPoint Bezier(int degree, const NSPoint* controlPoints, double t);
double B0(double u);
double B1(double u);
double B2(double u);
double B3(double u);
NSPoint ComputeCenterTangent(const NSPoint* d, int center);
std::vector<double> ChordLengthParameterize(const NSPoint* d, int first, int last);
// The greatest squared distance of an interior point from the curve, and where it lies.
double ComputeMaxError(const NSPoint* d, int first, int last, const BezierCurve& curve, const std::vector<double>& u,
                       int& splitPoint);

NSPoint V2Add(NSPoint a, NSPoint b);
NSPoint V2Sub(NSPoint a, NSPoint b);
NSPoint V2Negate(NSPoint v);
NSPoint V2Scale(NSPoint v, double length);
// A zero vector stays zero.
NSPoint V2Normalize(NSPoint v);
double V2Length(NSPoint v);
double V2SquaredLength(NSPoint v);
double V2Dot(NSPoint a, NSPoint b);
double V2DistanceBetween2Points(NSPoint a, NSPoint b);

} // namespace ql

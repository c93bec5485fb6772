// The small value types of the Display PostScript interface: colours, winding rules, user-path
// operators and actions, compositing operations and page orientations.
#pragma once

#include <array>

// The colour painting uses; the components run from 0 to 1.
struct DPSColor {
    enum class Space { Gray, RGB, CMYK };

    Space space = Space::Gray;
    // Gray: white level first; RGB: red, green, blue; CMYK: cyan, magenta, yellow, black.
    std::array<float, 4> components {0, 0, 0, 0};

    static DPSColor gray(float white) { return {Space::Gray, {white, 0, 0, 0}}; }
    static DPSColor rgb(float red, float green, float blue) { return {Space::RGB, {red, green, blue, 0}}; }
    static DPSColor cmyk(float cyan, float magenta, float yellow, float black)
    {
        return {Space::CMYK, {cyan, magenta, yellow, black}};
    }
    friend bool operator==(const DPSColor&, const DPSColor&) = default;
};

// How a path's interior is decided: the path's own codes, 0 nonzero and 1 even-odd.
enum class DPSWindingRule : int { NonZero = 0, EvenOdd = 1 };

// The element codes of a user path, as paths store them.
enum class DPSUserPathOp : unsigned char { MoveTo = 1, LineTo = 3, CurveTo = 5, ClosePath = 10 };

// What PSDoUserPath does with a user path: the painting actions, by their operator codes. The
// insideness tests (inufill, inueofill, inustroke) are methods of the context that answer at
// once, so they have no action here.
enum class DPSUserPathAction : int { UAppend = 176, UEOFill = 178, UFill = 179, UStroke = 183 };

// Compositing operations of compositerect; only source-over is used.
enum class DPSCompositingOperation : int { SourceOver = 2 };

enum class DPSPageOrientation { Portrait, Landscape };

/*
 * Forwards each C-style operator to the current context, looked up anew on every call, so no
 * drawing state is kept here. Scalars pass straight through; the code also packs matrices,
 * rectangles and user paths into the context's types and replaces null strings with empty ones.
 * The rectangle clip is composed from the other operators.
 */
#include "platform/dps/PSOperators.h"

#include "platform/foundation/NSException.h"

#include <cstring>

namespace {

// Returning a reference lets the operators call through it without a check of their own, because a
// null context has already raised.
DPSContext& currentContext()
{
    DPSContext* context = DPSGetCurrentContext();
    if (!context)
        NSException::raise(NSGenericException, "No current Display PostScript context");
    return *context;
}

} // namespace

void PSgsave()
{
    currentContext().gsave();
}

void PSgrestore()
{
    currentContext().grestore();
}

void PSconcat(const float matrix[6])
{
    currentContext().concat({matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]});
}

void PStranslate(float dx, float dy)
{
    currentContext().translate(dx, dy);
}

void PSscale(float sx, float sy)
{
    currentContext().scale(sx, sy);
}

void PSrotate(float degrees)
{
    currentContext().rotate(degrees);
}

void PSinitclip()
{
    currentContext().initclip();
}

void PSnewpath()
{
    currentContext().newpath();
}

void PSclip()
{
    currentContext().clip();
}

// The first newpath keeps earlier path segments out of the clip, and the last one keeps the
// rectangle out of the next fill or stroke. For 10, 20, 30, 40 the corners are (10, 20), (40, 20),
// (40, 60) and (10, 60). A path under construction is lost.
void PSrectclip(float x, float y, float width, float height)
{
    PSnewpath();
    PSmoveto(x, y);
    PSlineto(x + width, y);
    PSlineto(x + width, y + height);
    PSlineto(x, y + height);
    PSclosepath();
    PSclip();
    PSnewpath();
}

void PSeoclip()
{
    currentContext().eoclip();
}

void PSsetlinewidth(float width)
{
    currentContext().setlinewidth(width);
}

void PSsetgray(float white)
{
    currentContext().setgray(white);
}

void PSsetrgbcolor(float red, float green, float blue)
{
    currentContext().setrgbcolor(red, green, blue);
}

void PSsetcmykcolor(float cyan, float magenta, float yellow, float black)
{
    currentContext().setcmykcolor(cyan, magenta, yellow, black);
}

void PSsetalpha(float alpha)
{
    currentContext().setalpha(alpha);
}

// The code is cast unchecked, so values other than the enum's reach the context, which has to
// refuse them.
void PScompositerect(float x, float y, float width, float height, int operation)
{
    currentContext().compositerect(NSMakeRect(x, y, width, height), static_cast<DPSCompositingOperation>(operation));
}

void PSmoveto(float x, float y)
{
    currentContext().moveto(x, y);
}

void PSlineto(float x, float y)
{
    currentContext().lineto(x, y);
}

void PSrlineto(float dx, float dy)
{
    currentContext().rlineto(dx, dy);
}

void PScurveto(float x1, float y1, float x2, float y2, float x3, float y3)
{
    currentContext().curveto(x1, y1, x2, y2, x3, y3);
}

void PSclosepath()
{
    currentContext().closepath();
}

void PSfill()
{
    currentContext().fill();
}

void PSeofill()
{
    currentContext().eofill();
}

void PSstroke()
{
    currentContext().stroke();
}

void PSselectfont(const char* fontName, float size)
{
    currentContext().selectfont(fontName ? fontName : "", size);
}

void PSshow(const char* text)
{
    currentContext().show(text ? std::string_view(text, std::strlen(text)) : std::string_view());
}

void PSDoUserPath(const float* coordinates, int coordinateCount, const unsigned char* operators, int operatorCount,
                  DPSUserPathAction action)
{
    // Checked before the casts below, since a negative int would become a huge size. A null array
    // is accepted when its count is zero. Bad counts raise even when there is no current context.
    if (coordinateCount < 0 || operatorCount < 0 || (coordinateCount > 0 && !coordinates)
        || (operatorCount > 0 && !operators))
        NSException::raise(NSInvalidArgumentException, "Malformed user path: bad counts");
    // The spans only borrow the caller's arrays, which must stay alive until the call returns.
    DPSUserPath path {{coordinates, static_cast<std::size_t>(coordinateCount)},
                      {operators, static_cast<std::size_t>(operatorCount)}};
    currentContext().doUserPath(path, action);
}

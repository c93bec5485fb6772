// The Display PostScript client operators, each sent to the current context
// (DPSGetCurrentContext). Without a current context they raise NSGenericException: drawing
// happens only while a view is focused or printed.
#pragma once

#include "platform/dps/DPSContext.h"

void PSgsave();
void PSgrestore();
// The six components a b c d tx ty.
void PSconcat(const float matrix[6]);
void PStranslate(float dx, float dy);
void PSscale(float sx, float sy);
void PSrotate(float degrees);
void PSinitclip();
void PSnewpath();
void PSclip();
void PSeoclip();
// Intersects the clip with the rectangle and leaves the current path empty.
void PSrectclip(float x, float y, float width, float height);
void PSsetlinewidth(float width);
void PSsetgray(float white);
void PSsetrgbcolor(float red, float green, float blue);
void PSsetcmykcolor(float cyan, float magenta, float yellow, float black);
void PSsetalpha(float alpha);
// The operation code 2 is source-over, the only one supported; others raise
// NSInvalidArgumentException.
void PScompositerect(float x, float y, float width, float height, int operation);
void PSmoveto(float x, float y);
void PSlineto(float x, float y);
void PSrlineto(float dx, float dy);
void PScurveto(float x1, float y1, float x2, float y2, float x3, float y3);
void PSclosepath();
void PSfill();
void PSeofill();
void PSstroke();
void PSselectfont(const char* fontName, float size);
// Shows the bytes up to the terminating NUL.
void PSshow(const char* text);
// Twice the point count as coordinate count, one operator code per element; the painting
// actions only (DPSUserPathAction).
void PSDoUserPath(const float* coordinates, int coordinateCount, const unsigned char* operators, int operatorCount,
                  DPSUserPathAction action);

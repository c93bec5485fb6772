/*
 * Turns a colour into six lowercase hex digits, with no leading "#".
 */
#include "engine/html/HTMLColor.h"

#include "engine/graphics/QLColor.h"

#include <algorithm>
#include <cstdio>

namespace ql::html {

namespace {

int componentByte(float component)
{
    // Written as a negation so that a NaN also gives 0 and never reaches the conversion to int.
    if (!(component > 0))
        return 0;
    // 0.5 gives 127.5, cut to 127, "7f".
    return static_cast<int>(std::min(component * 255.0f, 255.0f));
}

} // namespace

std::string HTMLColorText(const QLColor* color)
{
    if (!color)
        return "000000";
    Ref<QLColor> engineColor = color->nonAppKitVersion();
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", componentByte(engineColor->redComponent()),
                  componentByte(engineColor->greenComponent()), componentByte(engineColor->blueComponent()));
    return text;
}

} // namespace ql::html

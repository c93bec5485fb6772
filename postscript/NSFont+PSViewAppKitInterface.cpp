#include "postscript/PSViewAppKitInterface.h"

#include "engine/text/QLFont.h"
#include "platform/kit/NSFont.h"

Ref<QLFont> ql::nonAppKitVersion(const NSFont& font)
{
    // The kit's description is the engine's font key.
    return QLFont::fontWithKey(*font.description());
}

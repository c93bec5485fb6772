// GraphicsStateScope: a gsave for the scope's lifetime, restored however the scope ends, so a
// shape whose drawing raises leaves the context as it found it.
#pragma once

#include "platform/dps/PSOperators.h"

class GraphicsStateScope {
public:
    GraphicsStateScope() { PSgsave(); }
    ~GraphicsStateScope() { PSgrestore(); }
    GraphicsStateScope(const GraphicsStateScope&) = delete;
    GraphicsStateScope& operator=(const GraphicsStateScope&) = delete;
};

// What the programs that write templates from code share: saving one page as a template package,
// and the frame of such a program (arguments, class registration, messages).
#pragma once

#include "engine/model/QLShape.h"

#include <functional>
#include <string>

namespace ql::templates {

// Writes a one-page template with compressed PDF output to the package at path.
void saveTemplate(const Ref<QLShape>& page, const std::string& path);

// Runs a template-writing program that takes exactly the paths usage names: prints the usage
// (status 2) on any other count, the reason (status 1) when writing raises.
int runTemplateTool(int argc, char** argv, const std::string& usage,
                    const std::function<void(char** paths)>& write);

} // namespace ql::templates

// NSFont(Archiverer): how the designer reads the font records of templates. A font this machine
// does not have is reported ("Font Not Found") and replaced by Helvetica at the same size, so
// the template still opens; the engine alone refuses such a template.
#pragma once

#include "platform/foundation/Ref.h"

class QLArchiver;
class QLFont;

namespace ql {

// Puts the designer's reading of font records in place of the engine's (QLFont's class method
// "newWithArchiver:").
void registerFontArchiving();
Ref<QLFont> fontWithArchiver(QLArchiver& archiver);

} // namespace ql

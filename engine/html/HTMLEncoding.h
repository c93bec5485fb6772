// The HTML layer's registration: fills the shape-writer table and adds "HTMLData", which the
// report run sends by name, to QLDocumentInfo's methods. Called once by registerEngineClasses.
#pragma once

#include "platform/foundation/Export.h"
namespace ql::html {

QL_EXPORT void registerHTMLEncoding();

} // namespace ql::html

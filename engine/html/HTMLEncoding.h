// The HTML layer's registration: fills the shape-writer table and adds "HTMLData", which the
// report run sends by name, to QLDocumentInfo's methods. Called once by registerEngineClasses.
#pragma once

namespace ql::html {

void registerHTMLEncoding();

} // namespace ql::html

// QLDocumentInfo(HTML): the report as one HTML document: each page a block of the page's size in
// which its shapes are laid out as nested tables (QLShape+HTML), each page after the first
// starting a new printed page. The text is plain ASCII with a charset declaration. The model
// reaches it by name only: the HTML layer adds "HTMLData" to QLDocumentInfo's methods when it
// registers.
#pragma once

#include "engine/model/QLDocumentInfo.h"
#include "platform/foundation/NSData.h"

namespace ql::html {

// The report as HTML, once the page references are resolved.
Ref<NSData> HTMLData(QLDocumentInfo& document);

} // namespace ql::html

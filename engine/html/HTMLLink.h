// The link target a shape's URL becomes in HTML, escaped for an attribute value. "Page:<n>"
// links to the n-th page's block of the same document, as the PDF output links to its page.
// Other URLs are kept when they are relative or of a scheme that only navigates (http, https,
// ftp, mailto, news, tel, file), percent-encoded where a character may not stand in a URL; any
// other scheme (javascript:, data:, ...) would run or embed content in the reader's browser and
// gives no link. The URL may come from data.
#pragma once

#include "platform/foundation/NSString.h"

#include <optional>
#include <string>

namespace ql::html {

std::optional<std::string> HTMLLinkTarget(const NSString& url);
// The id of the n-th page's block (1-based): "page-<n>".
std::string HTMLPageIdentifier(int pageNumber);

} // namespace ql::html

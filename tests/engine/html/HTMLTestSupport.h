// Helpers of the HTML tests: pages and texts built in memory in the framework's fonts, the
// document's HTML as text, and a check of how its elements nest.
#pragma once

#include "tests/support/TestDocuments.h"

#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLText.h"
#include "engine/text/QLFont.h"

#include <initializer_list>
#include <string>
#include <vector>

// A font of the framework at that size; fails the test when it is missing.
Ref<QLFont> htmlTestFont(const char* name, float size);
// A text box of that frame holding UTF-8 text in Helvetica at 12 points.
Ref<QLText> htmlTestText(const std::string& text, NSRect frame);

// The document's HTMLData as text.
std::string htmlOf(QLDocumentInfo& document);
// The HTML with each generated class ("k" and a number) replaced by its declarations in a
// "css" attribute, as the document's style element defines them: class="t k3" becomes
// class="t" css="left:72pt;top:72pt;...".
std::string withDeclarations(const std::string& html);
// The HTML of each page's block, closing tag included, in order.
std::vector<std::string> pageBlocksOf(const std::string& html);
// The first way the elements nest that a parser would repair (a table straight in a row, a cell
// outside a row, an element closed out of order); empty when there is none. A page block may
// stand alone.
std::string nestingProblem(const std::string& html);
// The number of non-overlapping occurrences of the fragment.
std::size_t occurrences(const std::string& text, const std::string& fragment);

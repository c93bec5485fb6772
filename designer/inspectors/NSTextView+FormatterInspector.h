// NSResponder(FormatterInspector) and NSTextView(FormatterInspector): how the formatter inspector
// finds and sets the formatter of the key under the caret. A key is a chain between two "@"
// signs; its characters carry the formatter under "Formatter". Responders that are no text view
// take no formatter. Registered into the classes' method tables at start:
//   acceptsFormatter, formatter, setFormatter:
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/Ref.h"

#include <string_view>

class NSObject;
class NSTextView;

namespace ql {

void registerFormatterInspectorMethods();

// The characters strictly between the two "@" signs of the tag nearest the selection; not found
// when the selection is near no tag. The "@" signs pair up from the start of the text, so the
// span between the end of one tag and the start of the next is no key.
struct KeyRange {
    bool found = false;
    NSRange range{0, 0};
};
KeyRange smartFindFormatterRange(std::u16string_view text, NSRange selection);

bool acceptsFormatter(NSTextView& view);
// The formatter of the key's first character (of the text's first when no key is found); nil
// when it has none.
Ref<NSObject> formatter(NSTextView& view);
// Selects the key, then puts the formatter on the selection (nil takes it off). An empty
// selection outside any key takes nothing: there are no characters to carry it.
void setFormatter(NSTextView& view, NSObject* formatter);

} // namespace ql

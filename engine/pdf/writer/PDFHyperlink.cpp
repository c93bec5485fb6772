#include "engine/pdf/writer/PDFHyperlink.h"

#include "engine/pdf/writer/PDFInlineDictionary.h"
#include "engine/pdf/writer/PDFLiteralString.h"
#include "engine/pdf/writer/PDFNameValue.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/PDFPagesTree.h"
#include "engine/pdf/writer/PDFReference.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNull.h"

#include <climits>
#include <optional>
#include <string>

namespace {

// The integer at the start of the text, after blanks, as a scanner reads it: an optional sign
// and digits, saturating at the int range; nothing when no digit follows.
std::optional<int> scanInt(const std::string& text)
{
    std::size_t position = text.find_first_not_of(" \t\n\r");
    if (position == std::string::npos)
        return std::nullopt;
    bool negative = text[position] == '-';
    if (text[position] == '-' || text[position] == '+')
        ++position;
    if (position >= text.size() || text[position] < '0' || text[position] > '9')
        return std::nullopt;
    long long value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        if (value <= INT_MAX)
            value = value * 10 + (text[position] - '0');
    }
    if (negative)
        return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace

PDFHyperlink::PDFHyperlink(const NSString& url, NSRect frame) : PDFAnnotation(frame)
{
    setType("Link");
    setHasBorder(false);
    if (!url.hasPrefix("Page:")) {
        Ref<PDFInlineDictionary> action = make<PDFInlineDictionary>();
        action->setObjectForKey(PDFNameValue::nameWithString("Action"), "Type");
        action->setObjectForKey(PDFNameValue::nameWithString("URI"), "S");
        action->setObjectForKey(PDFLiteralString::stringWithString(url), "URI");
        _dict->setObjectForKey(action, "A");
        return;
    }
    std::optional<int> page = scanInt(url.substringFromIndex(5)->UTF8String());
    if (!page)
        NSLog("Invalid URL -- \"%@\"\n", url);
    _pageNumberLink = page.value_or(0);
    _isPageLink = true;
}

PDFHyperlink::~PDFHyperlink() = default;

void PDFHyperlink::setUpClass(Class& record)
{
    record.addMethod("resolvePageReferences:xrefTable:", &PDFHyperlink::resolvePageReferencesXrefTable);
}

void PDFHyperlink::resolvePageReferencesXrefTable(PDFPagesTree* tree, PDFXRefTable* table)
{
    if (!_isPageLink || !tree || !table)
        return;
    // A page outside the file, 0 and below included, is logged by the tree, which answers its
    // last page.
    Ref<PDFPage> page = tree->pageNumber(static_cast<NSInteger>(_pageNumberLink) - 1);
    if (!page)
        return;
    // The page at its own position and zoom: [page /XYZ null null null].
    Ref<NSNull> unchanged = NSNull::null();
    _dict->setObjectForKey(NSArray::arrayWithObjects({table->objectReference(page.get()), PDFNameValue::nameWithString("XYZ"),
                                                      unchanged, unchanged, unchanged}),
                           "Dest");
}

#include "designer/widgets/NSBrowser+Quillora.h"

#include "platform/kit/NSBrowser.h"

namespace ql {

Ref<NSString> keyPathToColumn(const NSBrowser& browser, int column)
{
    std::string path;
    for (int index = 0; index < column && index < browser.numberOfColumns(); ++index) {
        NSCell* cell = browser.selectedCellInColumn(index);
        if (!cell)
            break;
        if (!path.empty())
            path += '.';
        path += cell->stringValue()->UTF8String();
    }
    return NSString::stringWithUTF8String(path);
}

Ref<NSString> keyPath(const NSBrowser& browser)
{
    return keyPathToColumn(browser, browser.lastColumn() + 1);
}

} // namespace ql

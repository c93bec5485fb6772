#include "engine/model/QLText.h"

#include "engine/text/QLTextLayout.h"
#include "platform/foundation/NSData.h"

void QLText::writePDF(PDFFile& file, NSMutableData& stream) const
{
    QLShape::writePDF(file, stream);
    Ref<QLTextLayout> layout = beginTextLayout();
    if (!layout)
        return;
    stream.appendChar('\n');
    layout->writePDF(file, stream);
}

/*
 * Ties the HTML writers to the classes they write: text and image shapes by type, the document by
 * method name.
 */
#include "engine/html/HTMLEncoding.h"

#include "engine/html/QLDocumentInfo+HTML.h"
#include "engine/html/QLImage+HTML.h"
#include "engine/html/QLShape+HTML.h"
#include "engine/html/QLText+HTML.h"

namespace ql::html {

void registerHTMLEncoding()
{
    registerShapeHTMLWriter<QLText>(&htmlContent);
    registerShapeHTMLWriter<QLImage>(&htmlContent);
    QLDocumentInfo::staticClass()->addMethod("HTMLData", &HTMLData);
}

} // namespace ql::html

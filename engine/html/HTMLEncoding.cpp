#include "engine/html/HTMLEncoding.h"

#include "engine/html/QLDocumentInfo+HTML.h"
#include "engine/html/QLShape+HTML.h"
#include "engine/html/QLText+HTML.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLOval.h"
#include "engine/model/QLPolygon.h"

namespace ql::html {

void registerHTMLEncoding()
{
    registerShapeHTMLWriter<QLText>(&htmlString);
    registerShapeHTMLSurface(QLShape::staticClass(), HTMLSurface::Box);
    registerShapeHTMLSurface(QLOval::staticClass(), HTMLSurface::Ellipse);
    registerShapeHTMLSurface(QLLine::staticClass(), HTMLSurface::None);
    registerShapeHTMLSurface(QLPolygon::staticClass(), HTMLSurface::None);
    QLDocumentInfo::staticClass()->addMethod("HTMLData", &HTMLData);
}

} // namespace ql::html

// The bundle's entry: NSBundle calls QLBundleRegisterClasses once, after loading the shared
// object, so the engine finds "QLPSView" by name.
#include "postscript/GIFImageRepPSBundle.h"
#include "postscript/JPEGImageRepPSBundle.h"
#include "postscript/PDFImageRepPSBundle.h"
#include "postscript/PSViewAppKitInterface.h"
#include "postscript/QLPSView.h"
#include "postscript/TIFFImageRepPSBundle.h"

#include "platform/kit/KitClasses.h"
#include "platform/kit/NSImageRep.h"

namespace {

// A representation of the process's own (the designer's, say) wins over the bundle's copy.
void registerImageRepUnlessNamed(const char* existingClassName, Class* repClass)
{
    Class::registerClass(repClass);
    if (!NSClassFromString(existingClassName))
        NSImageRep::registerImageRepClass(repClass);
}

} // namespace

extern "C" void QLBundleRegisterClasses()
{
    // The host may not use the window system itself (the quillora command does not).
    registerKitClasses();
    ql::registerPSViewAppKitInterface();
    Class::registerClass(QLPSView::staticClass());
    registerImageRepUnlessNamed("JPEGImageRep", JPEGImageRepPSBundle::staticClass());
    registerImageRepUnlessNamed("GIFImageRep", GIFImageRepPSBundle::staticClass());
    registerImageRepUnlessNamed("TIFFImageRep", TIFFImageRepPSBundle::staticClass());
    registerImageRepUnlessNamed("QLPDFImageRep", PDFImageRepPSBundle::staticClass());
}

// QLDocumentInfo(PSGeneration): PostScript output and printing through the PostScript bundle,
// which the engine loads at run time and knows only by its class name and two selectors.
#include "engine/model/QLDocumentInfo.h"

#include "engine/foundation/QLFrameworkBundle.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"

#include <optional>

namespace {

// Process-wide, single-threaded by design; a failed load leaves it clear.
bool s_postScriptBundleLoaded = false;

// Sends one class message to the view, with the document as the first argument and the descriptor,
// when given, as the second. The class is looked up by name on each call, so
// loadPostScriptBundle() has to run first.
Value sendToPostScriptView(const char* selector, QLDocumentInfo& document, std::optional<int> fileDescriptor = {})
{
    Class* viewClass = NSClassFromString("QLPSView");
    if (!viewClass)
        NSException::raise(NSGenericException, "Couldn't load main class of PostScript bundle");
    // Tests whether a descriptor was passed, not its value, so writePS(0) still takes the
    // two-argument form.
    if (fileDescriptor) {
        const Value arguments[] = {Value::ofObject(Ref<NSObject>(&document)), Value::ofInt(*fileDescriptor)};
        return viewClass->performClassSelector(SEL(selector), arguments);
    }
    const Value arguments[] = {Value::ofObject(Ref<NSObject>(&document))};
    return viewClass->performClassSelector(SEL(selector), arguments);
}

} // namespace

void QLDocumentInfo::loadPostScriptBundle()
{
    // The flag is set on the last line only, so a load that raises is tried again from the start
    // at the next call.
    if (s_postScriptBundleLoaded)
        return;
    Ref<NSString> path = _QLFrameworkBundle()->pathForResource(*NSString::stringWithUTF8String("PostScript"),
                                                               NSString::stringWithUTF8String("bundle").get());
    if (!path)
        NSException::raise(NSGenericException, "Couldn't Find PostScript Bundle");
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(*path);
    if (!bundle || !bundle->classNamed(*NSString::stringWithUTF8String("QLPSView")))
        NSException::raise(NSGenericException, "Couldn't load main class of PostScript bundle");
    s_postScriptBundleLoaded = true;
}

Ref<NSData> QLDocumentInfo::PSData()
{
    // Page references are resolved before the view is handed the document, since the view reads it
    // during the call below. If the bundle then fails to load, they stay resolved.
    resolvePageReferences();
    loadPostScriptBundle();
    return ref_cast<NSData>(sendToPostScriptView("PSDataWithDocumentInfo:", *this).objectValue());
}

void QLDocumentInfo::writePS(int fileDescriptor)
{
    resolvePageReferences();
    loadPostScriptBundle();
    // The descriptor is only passed on; it is neither opened nor closed here, and the view's
    // return value is dropped.
    sendToPostScriptView("writePSWithDocumentInfo:toFileDescriptor:", *this, fileDescriptor);
}

void QLDocumentInfo::print()
{
    resolvePageReferences();
    loadPostScriptBundle();
    sendToPostScriptView("printDocumentInfo:", *this);
}

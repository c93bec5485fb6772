/*
 * Gives the kit's colour, font and paragraph style classes a method that can be called by selector
 * and forwards to the matching C++ overload.
 */
#include "postscript/PSViewAppKitInterface.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSParagraphStyle.h"

void ql::registerPSViewAppKitInterface()
{
    // The "@" is the Objective-C type code for an object result, and the empty list says that the
    // method takes no arguments.
    NSColor::staticClass()->addMethod(SEL("nonAppKitVersion"), Method {SEL("nonAppKitVersion"), "@", {},
        [](NSObject& receiver, std::span<const Value>) {
            // The type named in the cast picks the overload; a receiver of another class would end
            // in std::bad_cast.
            return Value::ofObject(nonAppKitVersion(dynamic_cast<const NSColor&>(receiver)));
        }});
    NSFont::staticClass()->addMethod(SEL("nonAppKitVersion"), Method {SEL("nonAppKitVersion"), "@", {},
        [](NSObject& receiver, std::span<const Value>) {
            return Value::ofObject(nonAppKitVersion(dynamic_cast<const NSFont&>(receiver)));
        }});
    NSParagraphStyle::staticClass()->addMethod(SEL("nonAppKitVersion"), Method {SEL("nonAppKitVersion"), "@", {},
        [](NSObject& receiver, std::span<const Value>) {
            return Value::ofObject(nonAppKitVersion(dynamic_cast<const NSParagraphStyle&>(receiver)));
        }});
}

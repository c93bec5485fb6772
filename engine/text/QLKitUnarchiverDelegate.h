// QLKitUnarchiverDelegate: the archiver's delegate while the engine reads templates: maps the
// window system's font, colour, paragraph-style, tab and attribute-dictionary class names that
// the designer writes to the engine's classes.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class QLKitUnarchiverDelegate : public NSObject {
    QL_OBJECT(QLKitUnarchiverDelegate, NSObject)
protected:
    QLKitUnarchiverDelegate() = default;
    QLKitUnarchiverDelegate(const QLKitUnarchiverDelegate&) = default;

public:
    ~QLKitUnarchiverDelegate() override;
    // Registers "alternateClassForClassName:", which answers the engine class's name as a
    // string (nil when the archiver should go on with its own rules).
    static void setUpClass(Class& record);

    // The engine class read for a record of that class name; nullptr for any other name.
    Class* alternateClassForClassName(const NSString& className) const;

private:
    Ref<NSString> alternateClassNameForClassName(const Ref<NSString>& className) const;
};

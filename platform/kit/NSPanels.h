// The platform's modal panels as functions and small classes over the window server's panel
// seam: alert panels, open and save panels, the page-layout panel and the font panel.
#pragma once

#include "platform/kit/back/PanelServer.h"

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <vector>

class NSArray;
class NSFont;
class NSPrintInfo;

// Runs an alert; answers NSAlertDefaultReturn, NSAlertAlternateReturn or NSAlertOtherReturn.
// A nil or empty button title leaves the button out; the default button is "OK" when nil.
int NSRunAlertPanel(const NSString* title, const NSString& message, const NSString* defaultButton,
                    const NSString* alternateButton, const NSString* otherButton);
// The same, with texts given as UTF-8.
int NSRunAlertPanel(std::string_view title, std::string_view message, std::string_view defaultButton,
                    std::string_view alternateButton = {}, std::string_view otherButton = {});

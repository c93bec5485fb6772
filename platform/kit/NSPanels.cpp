/*
 * Shows modal alerts through the window server's panels. The object overload turns its texts into
 * UTF-8 and calls the string view overload, which builds the request and runs it.
 */
#include "platform/kit/NSPanels.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/back/WindowServer.h"

namespace {

// Null becomes empty text, so a null default button later ends up as "OK" and the other null
// buttons stay empty.
std::string textOf(const NSString* string)
{
    return string ? string->UTF8String() : std::string();
}

} // namespace

int NSRunAlertPanel(const NSString* title, const NSString& message, const NSString* defaultButton,
                    const NSString* alternateButton, const NSString* otherButton)
{
    return NSRunAlertPanel(textOf(title), message.UTF8String(), textOf(defaultButton), textOf(alternateButton),
                           textOf(otherButton));
}

int NSRunAlertPanel(std::string_view title, std::string_view message, std::string_view defaultButton,
                    std::string_view alternateButton, std::string_view otherButton)
{
    // The request owns copies of the texts, since the views only borrow theirs.
    AlertPanelRequest request {std::string(title), std::string(message),
                               defaultButton.empty() ? std::string("OK") : std::string(defaultButton),
                               std::string(alternateButton), std::string(otherButton)};
    NSRunLoop::ModeScope mode(*NSRunLoop::currentRunLoop(), NSModalPanelRunLoopMode);
    return WindowServer::sharedServer().panels().runAlertPanel(request);
}

/*
 * Keeps an inspector in step with the formatter of whatever has the keyboard, and passes changed
 * formatters back to it. After each application update appDidUpdate asks currentFormatter and
 * selects the message, number or date page to suit. Reading and writing both go through
 * targetResponder, which remembers the last responder outside the inspector, so that typing in the
 * inspector still changes the text edited before. The responder is reached by selector alone and
 * needs no particular class. The interface is loaded on first use, by panel().
 */
#include "designer/inspectors/FormatterInspector.h"

#include "engine/foundation/NSObject+Quillora.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumberFormatter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// The page a formatter's class is shown on: 1 numbers, 2 dates, 0 none.
int pageOfFormatter(const NSObject& formatter)
{
    if (formatter.isKindOfClass(NSNumberFormatter::staticClass()))
        return 1;
    if (formatter.isKindOfClass(NSDateFormatter::staticClass()))
        return 2;
    return 0;
}

} // namespace

FormatterInspector::FormatterInspector() = default;

FormatterInspector::~FormatterInspector()
{
    // Takes back both registrations, the one for page switches and the one for application
    // updates, so that the center sends nothing to a destroyed object.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

void FormatterInspector::setUpClass(Class& record)
{
    record.addMethod("orderFrontFormatterInspector:", &FormatterInspector::orderFrontFormatterInspector);
    record.addMethod("inspectorForInspectorView:", &FormatterInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &FormatterInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &FormatterInspector::inspectorWindowTitle);
    record.addMethod("appDidUpdate:", &FormatterInspector::appDidUpdate);
    record.addMethod("inspectorViewSwitched:", &FormatterInspector::inspectorViewSwitched);
    record.addMethod("windowDidResignKey:", &FormatterInspector::windowDidResignKey);
}

Ref<FormatterInspector> FormatterInspector::sharedInstance()
{
    return ql::sharedInstance<FormatterInspector>();
}

// A page selector above three pages: a message that text must be selected, the number page and
// the date page.
void FormatterInspector::buildInterface(NSObject& owner)
{
    auto& inspector = dynamic_cast<FormatterInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 310), NSTitledWindowMask | NSClosableWindowMask, NSBackingStoreBuffered, true);
    panel->setTitle(*text("Formatter Inspector"));
    // The inspector holds the panel in _panel and shows it again later, so closing must not
    // release it.
    panel->setReleasedWhenClosed(false);
    Ref<NSPopUpButton> selector = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(66, 282, 140, 22));
    const char* titles[] = {"None", "Number", "Date"};
    for (int page = 0; page < 3; ++page) {
        selector->addItemWithTitle(*text(titles[page]));
        // Each tag equals the index of its page: 0 None, 1 Number, 2 Date.
        selector->itemAtIndex(page)->setTag(page);
    }
    Ref<QLInspectorView> view = make<QLInspectorView>(NSMakeRect(0, 0, 272, 276));
    Ref<NSButton> message = NSButton::buttonWithTitle(view->bounds(), *text("Text must be selected\nin order to apply formatter"), SEL(), nullptr);
    message->setBordered(false);
    message->setEnabled(false);
    message->setFont(NSFont::fontWithNameSize(*text("Helvetica-Bold"), 18));
    view->setInspectorAtIndex(message, 0);
    // The number and date pages are given by name and not as views, unlike the message at index 0.
    view->setInspectorAtIndex(text("NumberFormatterInspector"), 1);
    view->setInspectorAtIndex(text("DateFormatterInspector"), 2);
    selector->setTarget(view.get());
    selector->setAction(SEL("takeSelectedInspectorIndexFromPopUpButton:"));
    view->setSelectingPopUpButton(selector);
    panel->contentView()->addSubview(selector);
    panel->contentView()->addSubview(view);
    panel->setDelegate(&inspector);
    inspector._panel = panel;
    inspector._inspectorView = view;
    inspector._formattersMatrix = selector;
    // Only switches of this one view are observed; other inspector views post the same
    // notification for their own pages.
    NSNotificationCenter::defaultCenter()->addObserver(&inspector, SEL("inspectorViewSwitched:"),
                                                       text(QLInspectorViewSwitchedNotification).get(), view.get());
}

NSPanel* FormatterInspector::panel()
{
    if (!_panel)
        NSLoadInterfaceFile(*text("FormatterInspector"), this);
    return _panel.get();
}

QLInspectorView* FormatterInspector::inspectorView()
{
    // Called for its side effect: loading the panel also sets _inspectorView.
    panel();
    return _inspectorView.get();
}

void FormatterInspector::orderFrontFormatterInspector(NSObject*)
{
    NSPanel* shown = panel();
    if (!shown)
        return;
    // The flag keeps a second call from registering twice, which would run appDidUpdate twice for
    // each update. Without an application it stays false, so a later call tries again.
    if (!_observing && NSApp) {
        NSNotificationCenter::defaultCenter()->addObserver(this, SEL("appDidUpdate:"), text(NSApplicationDidUpdateNotification).get(), NSApp);
        _observing = true;
    }
    // The panel comes to the front without becoming key, so the text view keeps the keyboard and
    // remains the target.
    shown->orderFront();
}

Ref<NSObject> FormatterInspector::inspectorForInspectorView(NSObject*)
{
    if (!_contentView && panel())
        _contentView = ql::takeContentView(*_panel);
    return _contentView;
}

void FormatterInspector::resetInspector(NSObject*)
{
    appDidUpdate(nullptr);
}

Ref<NSString> FormatterInspector::inspectorWindowTitle() const
{
    return text("Formatter Inspector");
}

bool FormatterInspector::ownWindowIsKey() const
{
    NSWindow* key = NSApp ? NSApp->keyWindow() : nullptr;
    // The content view is asked for its window because it is taken out of _panel and can sit in
    // another one. Until it has been taken, the answer is false.
    return key && _contentView && _contentView->window() == key;
}

// Finds the object whose formatter is shown and changed, and records it in _lastFirstResponder.
// With a document window as key, that is its first responder; with the inspector's window as key,
// the remembered view or else the main window's first responder. Null means there is nothing to
// edit.
NSResponder* FormatterInspector::targetResponder()
{
    NSWindow* key = NSApp ? NSApp->keyWindow() : nullptr;
    if (!key)
        return nullptr;
    if (!ownWindowIsKey()) {
        _lastFirstResponder = Ref<NSResponder>(key->firstResponder());
        return _lastFirstResponder.get();
    }
    // The inspector is being typed in: the text view typed in before, while it still has its
    // window's keyboard; else the main window's, the window the inspector works for.
    auto* view = dynamic_cast<NSView*>(_lastFirstResponder.get());
    // A view that has left its window or lost first responder there is no longer the place being
    // edited, so it is passed over.
    if (view && view->window() && view->window()->firstResponder() == view)
        return view;
    NSWindow* main = NSApp->mainWindow();
    // If the inspector's window is also the main one, its first responder would be one of the
    // inspector's own controls, so there is no target.
    if (!main || main == key)
        return nullptr;
    _lastFirstResponder = Ref<NSResponder>(main->firstResponder());
    return _lastFirstResponder.get();
}

Ref<NSObject> FormatterInspector::currentFormatter()
{
    NSResponder* responder = targetResponder();
    static const SEL formatter("formatter");
    // Many responders have no formatter method; the check turns those into a null result instead
    // of a failed message.
    if (!responder || !responder->respondsToSelector(formatter))
        return nullptr;
    return responder->performSelector(formatter).objectValue();
}

// Null takes the formatter away. Without a suitable responder the call does nothing and reports
// nothing, so a caller that has to know reads currentFormatter again.
void FormatterInspector::setCurrentFormatter(NSObject* formatter)
{
    NSResponder* responder = targetResponder();
    static const SEL setFormatter("setFormatter:");
    if (responder && responder->respondsToSelector(setFormatter))
        responder->performSelector(setFormatter, {Value::ofObject(Ref<NSObject>(formatter))});
}

void FormatterInspector::appDidUpdate(NSNotification*)
{
    // While the user works in the inspector, a refresh would overwrite a half-typed field. The
    // second test loads the interface if needed, and the lines below rely on that.
    if (ownWindowIsKey() || !inspectorView())
        return;
    Ref<NSObject> formatter = currentFormatter();
    if (!formatter) {
        NSResponder* responder = targetResponder();
        static const SEL accepts("acceptsFormatter");
        // Text without a formatter may still take one, so the page selector is enabled if the
        // responder says so. A responder without the method counts as a refusal.
        bool acceptsOne = responder && responder->respondsToSelector(accepts) && responder->performSelector(accepts).boolValue();
        _formattersMatrix->setEnabled(acceptsOne);
        _inspectorView->selectInspectorAtIndex(0);
    } else {
        _formattersMatrix->setEnabled(true);
        _inspectorView->selectInspectorAtIndex(pageOfFormatter(*formatter));
    }
    // Reset even if the page index did not change, as when the caret goes from one date to another
    // with a different format.
    _inspectorView->reset();
}

void FormatterInspector::inspectorViewSwitched(NSNotification*)
{
    // Choosing None removes the formatter. When appDidUpdate goes to page 0 because there is no
    // formatter, currentFormatter is null and nothing is sent.
    if (_inspectorView && _inspectorView->selectedInspectorIndex() == 0 && currentFormatter())
        setCurrentFormatter(nullptr);
}

void FormatterInspector::windowDidResignKey(NSNotification*)
{
    // Making the window its own first responder takes the keyboard from a field still being
    // edited, which ends that edit.
    if (_panel)
        _panel->makeFirstResponder(_panel.get());
}

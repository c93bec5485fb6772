/*
 * Connects a panel of playback controls to the animation manager of the current document. The
 * controls are built on first use, and the actions get the manager through one accessor that loads
 * them first and gives null when there is nothing to drive. Values travel both ways: actions write
 * control values to the manager, while a reset or a finished frame writes the manager's values
 * back. The _update flag stops a time change made here from being written back to the controls,
 * and undo registration is off while a frame is applied.
 */
#include "designer/editor/AnimInspector.h"

#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLChangeRecording.h"
#include "platform/foundation/Class.h"
#include "platform/dps/PSOperators.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSSlider.h"
#include "platform/kit/NSTextField.h"
#include "platform/kit/NSWindow.h"

#include <cmath>

namespace {

// The inspector's controls sit on it: labels and the slider redraw over a clean background.
class InspectorBackground : public NSView {
    QL_OBJECT(InspectorBackground, NSView)
protected:
    explicit InspectorBackground(NSRect frame) : NSView(frame) {}
    InspectorBackground(const InspectorBackground&) = delete;

public:
    void drawRect(NSRect rect) override
    {
        PSsetgray(NSWindowBackgroundGray);
        NSRectFill(rect);
    }
};

// "%g" keeps six significant digits and drops trailing zeros: 12 shows as "12" and a thirtieth as
// "0.0333333".
Ref<NSString> numberText(double value)
{
    return NSString::stringWithUTF8String(formatText("%g", value));
}

// Text that does not start with a number reads as 0, which the tests for values above 0 then
// refuse.
double numberOf(const NSTextField& field)
{
    Ref<NSString> text = field.stringValue();
    return text ? text->doubleValue() : 0;
}

// The delegate of the main window: the editing view of the main document.
NSObject* mainWindowDelegate()
{
    NSWindow* window = NSApp ? NSApp->mainWindow() : nullptr;
    return window ? window->delegate() : nullptr;
}

// The action string must be one of the selectors registered in setUpClass, since the click finds
// its method by that name.
Ref<NSButton> actionButton(NSView& content, NSRect frame, const char* title, const char* action, NSObject& target)
{
    Ref<NSButton> button = NSButton::buttonWithTitle(frame, *NSString::stringWithUTF8String(title), SEL(action), &target);
    content.addSubview(button);
    return button;
}

Ref<NSTextField> labelledField(NSView& content, float y, const char* label, const char* action, NSObject& target)
{
    content.addSubview(NSTextField::labelWithString(NSMakeRect(10, y, 110, 22), *NSString::stringWithUTF8String(label)));
    Ref<NSTextField> field = NSTextField::fieldWithString(NSMakeRect(124, y, 80, 22), *NSString::string());
    field->setTarget(&target);
    field->setAction(SEL(action));
    content.addSubview(field);
    return field;
}

Ref<NSButton> switchButton(NSView& content, NSRect frame, const char* title, const char* action, NSObject& target)
{
    Ref<NSButton> button = actionButton(content, frame, title, action, target);
    button->setButtonType(NSSwitchButton);
    return button;
}

} // namespace

AnimInspector::AnimInspector() = default;

AnimInspector::~AnimInspector()
{
    // The observers registered in loadInterface capture this object, so they must be gone before
    // it is.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

// The interface loads on first use: it connects its controls to the inspector, which must be
// owned by then.
void AnimInspector::loadInterface()
{
    // The view doubles as the mark that loading is done, so later calls do not register the
    // observers again.
    if (_inspector)
        return;
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("AnimInspector"), this);
    // The inspector follows the main document: its window has set animManager by the time
    // these are posted.
    for (const char* name : {NSWindowDidBecomeMainNotification, NSWindowWillCloseNotification})
        NSNotificationCenter::defaultCenter()->addObserver(
            this, [this](NSNotification&) { reset(); }, NSString::stringWithUTF8String(name).get(), nullptr);
    // Only a control that needs typing makes the panel key; a click on a button such as Play
    // leaves the document's window key.
    if (_animationPanel)
        _animationPanel->setBecomesKeyOnlyIfNeeded(true);
    // The slider sends its action as the mouse goes down, drags and goes up.
    if (_timeSlider)
        _timeSlider->setContinuous(true);
}

// The names tie three callers to the methods: control actions, undo records, which replay
// "setTime:", and the animation's delegate calls. The spelling "Swtich" also stands in the
// interface's strings, so a rename has to change both places.
void AnimInspector::setUpClass(Class& record)
{
    record.addMethod("inspectorForInspectorView:", &AnimInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &AnimInspector::resetInspector);
    record.addMethod("animationPanel", &AnimInspector::animationPanel);
    record.addMethod("play:", &AnimInspector::play);
    record.addMethod("stop:", &AnimInspector::stop);
    record.addMethod("playBackward:", &AnimInspector::playBackward);
    record.addMethod("frameForward:", &AnimInspector::frameForward);
    record.addMethod("frameBackward:", &AnimInspector::frameBackward);
    record.addMethod("takeFrameRateFromTextField:", &AnimInspector::takeFrameRateFromTextField);
    record.addMethod("takeLoopFromSwtich:", &AnimInspector::takeLoopFromSwtich);
    record.addMethod("takeBackAndForthFromSwtich:", &AnimInspector::takeBackAndForthFromSwtich);
    record.addMethod("takeTimeFromControl:", &AnimInspector::takeTimeFromControl);
    record.addMethod("setTime:", &AnimInspector::setTime);
    record.addMethod("takeMaxTimeFromTextField:", &AnimInspector::takeMaxTimeFromTextField);
    record.addMethod("addAnimManagerToCurrentDocument:", &AnimInspector::addAnimManagerToCurrentDocument);
    record.addMethod("animationWillUpdate:", &AnimInspector::animationWillUpdate);
    record.addMethod("animationDidUpdate:", &AnimInspector::animationDidUpdate);
}

void AnimInspector::registerInterfaceFile()
{
    NSRegisterInterfaceFile("AnimInspector", [](NSObject& owner) {
        auto& inspector = dynamic_cast<AnimInspector&>(owner);
        Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(700, 420, 300, 250), NSTitledWindowMask | NSClosableWindowMask,
                                           NSBackingStoreBuffered, true);
        panel->setTitle(*NSString::stringWithUTF8String("Animation Inspector"));
        // The controls sit on a view of their own, not directly on the panel's content view,
        // because inspectorForInspectorView hands that view out by itself.
        Ref<NSView> view = make<InspectorBackground>(NSMakeRect(0, 0, 300, 250));
        panel->contentView()->addSubview(view);
        NSView& content = *view;
        actionButton(content, NSMakeRect(10, 210, 50, 26), "<<", "playBackward:", owner);
        actionButton(content, NSMakeRect(64, 210, 50, 26), "Play", "play:", owner);
        actionButton(content, NSMakeRect(118, 210, 50, 26), "Stop", "stop:", owner);
        actionButton(content, NSMakeRect(180, 210, 50, 26), "<", "frameBackward:", owner);
        actionButton(content, NSMakeRect(234, 210, 50, 26), ">", "frameForward:", owner);
        Ref<NSSlider> slider = make<NSSlider>(NSMakeRect(10, 176, 280, 22));
        slider->setTarget(&owner);
        // The slider and the time field share this action; takeTimeFromControl tells them apart by
        // the sender.
        slider->setAction(SEL("takeTimeFromControl:"));
        content.addSubview(slider);
        inspector._timeSlider = slider;
        inspector._timeTextField = labelledField(content, 144, "Time (s)", "takeTimeFromControl:", owner);
        inspector._frameRateTextField = labelledField(content, 116, "Frames per second", "takeFrameRateFromTextField:", owner);
        inspector._maxTimeTextField = labelledField(content, 88, "Maximum time (s)", "takeMaxTimeFromTextField:", owner);
        inspector._loopSwitch = switchButton(content, NSMakeRect(10, 56, 120, 22), "Loop", "takeLoopFromSwtich:", owner);
        inspector._backAndForthSwitch =
            switchButton(content, NSMakeRect(140, 56, 150, 22), "Back and forth", "takeBackAndForthFromSwtich:", owner);
        inspector._addAnimationManagerButton =
            actionButton(content, NSMakeRect(10, 14, 280, 28), "Animate This Document", "addAnimManagerToCurrentDocument:", owner);
        // Set after the controls, so a view that is not null means that they exist too. The other
        // methods rely on this when they use a control without a test.
        inspector._inspector = view;
        inspector._animationPanel = panel;
    });
}

Ref<AnimInspector> AnimInspector::sharedInspector()
{
    return ql::sharedInstance<AnimInspector>();
}

QLAnimationManager* AnimInspector::manager()
{
    // Without its controls the inspector has nothing to show or take values from.
    loadInterface();
    // A manager that is not null therefore also promises that the controls exist.
    return _inspector ? QLAnimationManager::processAnimManager() : nullptr;
}

NSView* AnimInspector::inspectorForInspectorView(NSObject*)
{
    loadInterface();
    return _inspector.get();
}

void AnimInspector::resetInspector(NSObject*)
{
    reset();
}

NSPanel* AnimInspector::animationPanel()
{
    loadInterface();
    // The panel comes to the front before the reset, which fills in values only when the window is
    // visible.
    if (_animationPanel)
        _animationPanel->orderFront();
    reset();
    return _animationPanel.get();
}

// Setting a value from code sends no action, so this does not come back as a change of time.
void AnimInspector::showTime(double t)
{
    _timeSlider->setDoubleValue(t);
    _timeTextField->setStringValue(*numberText(t));
}

void AnimInspector::showManagerValues(QLAnimationManager& animation)
{
    // The range comes before the value, because a slider holds its value within its limits: with
    // an old maximum of 5, a time of 8 would stop at 5.
    _timeSlider->setMaxValue(animation.maxTime());
    showTime(animation.time());
    _frameRateTextField->setStringValue(*numberText(animation.frameRate()));
    _maxTimeTextField->setStringValue(*numberText(animation.maxTime()));
    _loopSwitch->setState(animation.loop() ? NSOnState : NSOffState);
    _backAndForthSwitch->setState(animation.backAndForth() ? NSOnState : NSOffState);
}

void AnimInspector::reset()
{
    loadInterface();
    if (!_inspector)
        return;
    // The view's own window is asked, not the animation panel, since the view may be shown in
    // another window.
    NSWindow* window = _inspector->window();
    QLAnimationManager* animation = manager();
    // While the maximum time is being typed no value is refreshed, so a notification cannot
    // overwrite the unfinished text.
    bool shown = window && window->isVisible() && animation && !_maxTimeTextField->isEditing();
    // Enabling does not wait for the window to be visible, so a hidden inspector already has the
    // right state when it opens. The button that adds an animation is enabled exactly when the
    // others are not.
    for (NSView* control : {static_cast<NSView*>(_timeSlider.get()), static_cast<NSView*>(_timeTextField.get()),
                            static_cast<NSView*>(_frameRateTextField.get()), static_cast<NSView*>(_maxTimeTextField.get()),
                            static_cast<NSView*>(_loopSwitch.get()), static_cast<NSView*>(_backAndForthSwitch.get())})
        static_cast<NSControl*>(control)->setEnabled(animation != nullptr);
    _addAnimationManagerButton->setEnabled(!animation);
    if (!shown)
        return;
    showManagerValues(*animation);
    // Only a shown inspector signs up; from here the manager's updates arrive at
    // animationWillUpdate and animationDidUpdate.
    animation->addDelegate(Ref<NSObject>(this));
}

void AnimInspector::play(NSObject*)
{
    QLAnimationManager* animation = manager();
    if (!animation)
        return;
    NSObject* view = mainWindowDelegate();
    // Selecting nil clears the selection before playback. The main window's delegate can be of
    // another class, so it is asked first whether it knows the selector.
    if (view && view->respondsToSelector(SEL("selectShape:")))
        view->performSelector(SEL("selectShape:"), {Value::ofObject(nullptr)});
    animation->play();
}

void AnimInspector::stop(NSObject*)
{
    if (QLAnimationManager* animation = manager())
        animation->stop();
}

void AnimInspector::playBackward(NSObject*)
{
    if (QLAnimationManager* animation = manager())
        animation->playBackward();
}

void AnimInspector::frameForward(NSObject*)
{
    if (QLAnimationManager* animation = manager())
        animation->frameForward();
}

void AnimInspector::frameBackward(NSObject*)
{
    if (QLAnimationManager* animation = manager())
        animation->frameBackward();
}

void AnimInspector::takeFrameRateFromTextField(NSObject*)
{
    QLAnimationManager* animation = manager();
    if (!animation)
        return;
    double rate = numberOf(*_frameRateTextField);
    // Written as a negated test so that a NaN fails it too; infinity is caught by the second part.
    // The rate must stay above 0 because takeTimeFromControl divides by it. A refused entry is
    // replaced by the manager's current rate.
    if (!(rate > 0) || !std::isfinite(rate)) {
        NSRunAlertPanel("Set Frame Rate", "The frame rate must be a number above 0.", "OK");
        _frameRateTextField->setStringValue(*numberText(animation->frameRate()));
        return;
    }
    animation->setFrameRate(rate);
}

void AnimInspector::takeLoopFromSwtich(NSObject*)
{
    // The switch has already flipped when its action arrives, so its state is the new setting.
    if (QLAnimationManager* animation = manager())
        animation->setLoop(_loopSwitch->state() == NSOnState);
}

void AnimInspector::takeBackAndForthFromSwtich(NSObject*)
{
    if (QLAnimationManager* animation = manager())
        animation->setBackAndForth(_backAndForthSwitch->state() == NSOnState);
}

void AnimInspector::takeTimeFromControl(NSObject* sender)
{
    QLAnimationManager* animation = manager();
    if (!animation)
        return;
    double t = 0;
    // A typed time is used as it stands, and the slider follows it. Only times from the slider are
    // rounded to a frame.
    if (sender == _timeTextField.get()) {
        t = numberOf(*_timeTextField);
        if (!std::isfinite(t))
            return;
        _timeSlider->setDoubleValue(t);
    } else {
        double frame = 1 / animation->frameRate();
        // Adding half a frame before truncating rounds to the nearest frame. At 10 frames per
        // second a frame is 0.1, so a slider at 0.37 gives (0.05 + 0.37) / 0.1 = 4.2, cut to 4,
        // and a time of 0.4.
        t = frame * std::trunc((frame / 2 + _timeSlider->doubleValue()) / frame);
        _timeTextField->setStringValue(*numberText(t));
    }
    QLUndoManager* undo = QLUndoManager::processUndoManager();
    // The slider sends its action in the middle of a mouse drag, so the undo manager's drag and
    // mouse-up handling is off just around setTime. The two calls must stay paired, with no return
    // between them.
    if (undo)
        undo->disableMouseDragAndMouseUp();
    setTime(t);
    if (undo)
        undo->enableMouseDragAndMouseUp();
}

void AnimInspector::setTime(double t)
{
    QLAnimationManager* animation = manager();
    if (!animation)
        return;
    {
        QLUndoGroup group("Time Change");
        // Records the time being left, with this same method as the way back. Going from 2 to 5
        // records 2; undoing calls setTime with 2, which in turn records 5 for the redo. The
        // braces close the group before the manager moves.
        ql::recordUndo(*this, SEL("setTime:"), {Value::ofDouble(animation->time())});
    }
    // An animationDidUpdate that arrives during the call finds the flag off and leaves the slider
    // and field alone, so the control in use is not rewritten by its own change.
    _update = false;
    animation->setTime(t);
    _update = true;
}

void AnimInspector::takeMaxTimeFromTextField(NSObject*)
{
    QLAnimationManager* animation = manager();
    if (!animation)
        return;
    double maxTime = numberOf(*_maxTimeTextField);
    // The same test as for the frame rate: zero, negative, NaN and infinite entries are refused
    // and the field goes back to the current maximum.
    if (!(maxTime > 0) || !std::isfinite(maxTime)) {
        NSRunAlertPanel("Set Max Time", "The maximum time must be a number of seconds above 0.", "OK");
        _maxTimeTextField->setStringValue(*numberText(animation->maxTime()));
        return;
    }
    int answer = NSRunAlertPanel("Set Max Time", "Do you want to scale current times to the new maximum time?", "Yes",
                                 "No", "Cancel");
    // Yes scales the existing times along with the maximum, No changes the maximum alone, and any
    // other answer restores the field and leaves the animation as it was.
    if (answer == NSAlertDefaultReturn) {
        animation->setMaxTimeWithScale(maxTime);
    } else if (answer == NSAlertAlternateReturn) {
        animation->setMaxTime(maxTime);
    } else {
        _maxTimeTextField->setStringValue(*numberText(animation->maxTime()));
        return;
    }
    // The slider's range is updated before its value, as in showManagerValues. The time is read
    // back from the manager because the new maximum may have changed it.
    _timeSlider->setMaxValue(maxTime);
    showTime(animation->time());
}

void AnimInspector::addAnimManagerToCurrentDocument(NSObject*)
{
    NSObject* view = mainWindowDelegate();
    // An existing manager means the document is animated already, so it is not given a second one.
    // The call to manager also loads the interface.
    if (manager() || !view || !view->respondsToSelector(SEL("setAnimManager:")))
        return;
    Ref<QLAnimationManager> animation = make<QLAnimationManager>();
    // The global gets only the bare pointer; the local Ref keeps the new manager alive while it is
    // handed to the view.
    ql::animManager = animation.get();
    view->performSelector(SEL("setAnimManager:"), {Value::ofObject(animation)});
    reset();
}

void AnimInspector::animationWillUpdate(QLAnimationManager*)
{
    // Changes the animation makes to shapes during an update are not edits by the user and must
    // not be recorded. Each call here needs its match in animationDidUpdate, or undo would stay
    // off.
    if (ql::undoManager)
        ql::undoManager->disableUndoRegistration();
}

void AnimInspector::animationDidUpdate(QLAnimationManager* animation)
{
    // The inspector may still be a delegate of another document's manager; only the current one
    // may move the controls.
    if (_update && animation && animation == manager())
        showTime(animation->time());
    // Kept outside the test above, so that registration comes back on even when the display is
    // skipped.
    if (ql::undoManager)
        ql::undoManager->enableUndoRegistration();
}

// AnimInspector: the animation inspector ("Animation Inspector"): play, stop and step the main
// document's animation, move its time with a slider, and set its frame rate, maximum time,
// loop and back-and-forth. It follows the process-wide animManager.
#pragma once

#include "platform/foundation/NSObject.h"

class NSButton;
class NSPanel;
class NSSlider;
class NSTextField;
class NSView;
class QLAnimationManager;

class AnimInspector : public NSObject {
    QL_OBJECT(AnimInspector, NSObject)
public:
    ~AnimInspector() override;
    static void setUpClass(Class& record);
    // The interface file "AnimInspector", which init loads.
    static void registerInterfaceFile();
    static Ref<AnimInspector> sharedInspector();

    // The view the inspector panel shows.
    NSView* inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* sender);
    // Orders the inspector's own panel front.
    NSPanel* animationPanel();
    void reset();

    void play(NSObject* sender);
    void stop(NSObject* sender);
    void playBackward(NSObject* sender);
    void frameForward(NSObject* sender);
    void frameBackward(NSObject* sender);
    void takeFrameRateFromTextField(NSObject* sender);
    void takeLoopFromSwtich(NSObject* sender);
    void takeBackAndForthFromSwtich(NSObject* sender);
    // From the slider the time snaps to whole frames; from the text field it is taken as typed.
    void takeTimeFromControl(NSObject* sender);
    // An undoable time change ("Time Change").
    void setTime(double t);
    // Asks whether the key frames scale to the new maximum; Cancel changes nothing.
    void takeMaxTimeFromTextField(NSObject* sender);
    void addAnimManagerToCurrentDocument(NSObject* sender);

    void animationWillUpdate(QLAnimationManager* manager);
    void animationDidUpdate(QLAnimationManager* manager);

    NSSlider* timeSlider() const { return _timeSlider.get(); }
    NSTextField* timeTextField() const { return _timeTextField.get(); }
    NSTextField* frameRateTextField() const { return _frameRateTextField.get(); }
    NSTextField* maxTimeTextField() const { return _maxTimeTextField.get(); }
    NSButton* loopSwitch() const { return _loopSwitch.get(); }
    NSButton* backAndForthSwitch() const { return _backAndForthSwitch.get(); }
    NSButton* addAnimationManagerButton() const { return _addAnimationManagerButton.get(); }
    NSPanel* panel() const { return _animationPanel.get(); }

protected:
    AnimInspector();
    AnimInspector(const AnimInspector&) = delete;

private:
    void loadInterface();
    // The animManager of the main document, or nullptr.
    QLAnimationManager* manager();
    void showTime(double t);
    void showManagerValues(QLAnimationManager& manager);

    Ref<NSView> _inspector;
    Ref<NSSlider> _timeSlider;
    Ref<NSTextField> _timeTextField;
    Ref<NSTextField> _frameRateTextField;
    Ref<NSTextField> _maxTimeTextField;
    Ref<NSButton> _loopSwitch;
    Ref<NSButton> _backAndForthSwitch;
    Ref<NSPanel> _animationPanel;
    Ref<NSButton> _addAnimationManagerButton;
    bool _update = true;
};

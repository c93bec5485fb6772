// QLAnimationManager: a document's animation: the tracks of key frames recorded from the model's
// animatable setters against a time line, and their playback on a timer. Setters reach it
// through the process-wide animManager (engine/model/QLChangeRecording.h): setAnimTarget answers
// the manager while recording is on, and the setter's message with its new value then becomes
// a key frame at the current time of the track named by its selector.
#pragma once

#include "designer/editor/QLTimer.h"

#include "engine/archive/QLArchiving.h"
#include "engine/model/QLChangeRecording.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"

#include <vector>

class QLAnimateMethod;

class QLAnimationManager : public NSObject,
                           public QLArchiving,
                           public QLAnimationRecorder,
                           public QLMessageRecorder {
    QL_OBJECT(QLAnimationManager, NSObject)
public:
    ~QLAnimationManager() override;
    static void setUpClass(Class& record);

    // The process-wide animManager when it is one of these; nullptr otherwise.
    static QLAnimationManager* processAnimManager();

    // Recording. A message whose target does not answer it by name is not kept: it could not
    // play.
    QLMessageRecorder* setAnimTarget(NSObject& target) override;
    void setHashArgIndex(int index) override;
    void recordMessage(SEL selector, std::span<const Value> arguments) override;
    // The tracks of the object by name; nil when it has none.
    Ref<NSMutableDictionary> recordDictionaryForObject(NSObject* object) const;
    // Both register their reverse on the undo manager.
    void addRecordDictionaryForObject(Ref<NSDictionary> tracks, Ref<NSObject> object);
    void removeRecordDictionaryForObject(Ref<NSObject> object);
    const Ref<NSMutableDictionary>& objectDict() const { return _objectDict; }
    // Calls nest; while above 0 nothing is recorded.
    void disable() { ++_disabled; }
    void enable();
    int disabled() const { return _disabled; }

    // Sent, when they answer them, animationWillStart:, animationWillUpdate:,
    // animationDidUpdate: and animationDidStop: with the manager, in the order added.
    void addDelegate(Ref<NSObject> delegate);
    void removeDelegate(NSObject* delegate);

    // Playback. Times wrap into [0, maxTime]; with backAndForth they go there and back.
    double time() const { return _time; }
    void setTime(double t);
    double maxTime() const { return _maxTime; }
    // A maximum of 0 or less has no cycle to wrap into: refused with a message.
    void setMaxTime(double maxTime);
    // The key frames keep their place in the cycle: every time scales by new / old.
    void setMaxTimeWithScale(double maxTime);
    double frameRate() const { return _frameRate; }
    // A rate of 0 or less is refused with a message.
    void setFrameRate(double rate);
    bool playForward() const { return _playForward; }
    void setPlayForward(bool flag) { _playForward = flag; }
    bool loop() const { return _loop; }
    void setLoop(bool flag) { _loop = flag; }
    bool backAndForth() const { return _backAndForth; }
    void setBackAndForth(bool flag) { _backAndForth = flag; }
    double playStartTime() const { return _playStartTime; }
    void setPlayStartTime(float t) { _playStartTime = t; }

    void play();
    void playBackward();
    // Back to the time play began.
    void stop();
    // Stops where it is; again, plays on from the time it shows.
    void pause();
    void frameForward();
    void frameBackward();
    // The timer's action.
    void update(QLTimer* timer);
    double secondsElapsed() const { return _timer->secondsElapsed(); }
    bool running() const { return _timer->isRunning(); }
    QLTimer& timer() const { return *_timer; }

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    QLAnimationManager();
    QLAnimationManager(const QLAnimationManager&) = delete;

private:
    void startTimer(bool forward);
    void tellDelegates(const char* selectorName);
    double wrappedTime(double t) const;
    Ref<NSMutableDictionary> objectDictToWrite() const;
    void takeObjectDict(const NSDictionary& stored);

    double _time = 0;
    double _maxTime = 5.0;
    double _playStartTime = 0;
    double _frameRate = 20.0;
    bool _playForward = true;
    bool _loop = true;
    bool _backAndForth = true;
    // The timer's seconds when pause stopped it: resuming counts on from there.
    double _pausedSecondsElapsed = 0;
    Ref<NSMutableDictionary> _objectDict;
    NSObject* _target = nullptr; // not retained: the setter that named itself just before
    int _hashArgIndex = 0;
    int _disabled = 0;
    std::vector<Ref<NSObject>> _delegates;
    Ref<QLTimer> _timer;
};

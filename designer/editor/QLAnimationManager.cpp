/*
 * Records setter calls as key frames and plays them back along a repeating time line. Tracks live
 * in a two-level dictionary, by object and then by track name; recordMessage fills it, and setTime
 * replays it at the wrapped time. Playing, pausing, stepping and the timer's update all move the
 * time through setTime, so delegates hear of each change there. Replay calls the very setters that
 * record, so a nesting counter switches recording off during setTime and for as long as the timer
 * runs. Each path that starts the timer raises that counter once, and stopping or pausing lowers
 * it again.
 */
#include "designer/editor/QLAnimationManager.h"

#include "designer/editor/QLAnimateMethod.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSValue+Quillora.h"
#include "platform/foundation/Class.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSValue.h"

#include <cmath>

namespace {

Ref<NSString> trackName(SEL selector, std::span<const Value> arguments, int hashArgIndex)
{
    std::string name = selector.name();
    // Argument positions count from 2, so index 3 names the second argument. "setPoint:atIndex:"
    // with index 3 and a second argument of 2 becomes "setPoint:atIndex:2", giving each point a
    // track of its own. For index 0 the subtraction wraps to a huge number, but the test below
    // rules that case out first.
    std::size_t hashed = static_cast<std::size_t>(hashArgIndex - 2);
    if (hashArgIndex != 0 && hashed < arguments.size())
        name += formatText("%d", arguments[hashed].intValue());
    return NSString::stringWithUTF8String(name);
}

// Intervals are kept in single precision, as the timer always took them: 0.05 at 20 frames.
double intervalForRate(double rate)
{
    return static_cast<float>(1 / rate);
}

} // namespace

QLAnimationManager::QLAnimationManager()
    : _objectDict(NSMutableDictionary::dictionary()), _timer(make<QLTimer>())
{
    _timer->setTarget(this);
    _timer->setAction(SEL("update:"));
    _timer->setInterval(intervalForRate(_frameRate));
}

QLAnimationManager::~QLAnimationManager()
{
    // The timer is stopped and loses its target first, so it cannot send update: to a destroyed
    // manager. The process-wide pointer is cleared only if it is this manager, leaving another one
    // in place.
    _timer->stop();
    _timer->setTarget(nullptr);
    if (ql::animManager == this)
        ql::animManager = nullptr;
}

void QLAnimationManager::setUpClass(Class& record)
{
    // These names are looked up at run time: "update:" must match the timer's action set in the
    // constructor, and the two record dictionary names must match the selectors given to
    // recordUndo.
    record.addMethod("addRecordDictionary:forObject:", &QLAnimationManager::addRecordDictionaryForObject);
    record.addMethod("removeRecordDictionaryForObject:", &QLAnimationManager::removeRecordDictionaryForObject);
    record.addMethod("update:", &QLAnimationManager::update);
    record.addMethod("setTime:", &QLAnimationManager::setTime);
    record.addMethod("play", &QLAnimationManager::play);
    record.addMethod("playBackward", &QLAnimationManager::playBackward);
    record.addMethod("stop", &QLAnimationManager::stop);
    record.addMethod("pause", &QLAnimationManager::pause);
    record.addMethod("frameForward", &QLAnimationManager::frameForward);
    record.addMethod("frameBackward", &QLAnimationManager::frameBackward);
    record.addMethod("addDelegate:", &QLAnimationManager::addDelegate);
    record.addMethod("removeDelegate:", &QLAnimationManager::removeDelegate);
}

QLAnimationManager* QLAnimationManager::processAnimManager()
{
    return dynamic_cast<QLAnimationManager*>(ql::animManager);
}

QLMessageRecorder* QLAnimationManager::setAnimTarget(NSObject& target)
{
    // The target is a bare pointer and is replaced even when the answer is nullptr. The setter's
    // object must stay alive until its recordMessage call.
    _target = &target;
    return _disabled == 0 ? this : nullptr;
}

void QLAnimationManager::setHashArgIndex(int index)
{
    _hashArgIndex = index;
}

void QLAnimationManager::recordMessage(SEL selector, std::span<const Value> arguments)
{
    // The index is good for one message. It is taken and cleared before the early return, so a
    // message that is not recorded cannot hand its index on to the next, unrelated one.
    int hashArgIndex = _hashArgIndex;
    _hashArgIndex = 0;
    if (_disabled != 0 || !_target || !_target->respondsToSelector(selector))
        return;
    Ref<NSObject> target(_target);
    // The dictionary of an object and the track of a setter are made on first use. The index is
    // stored with a new track only; later messages with the same name join the track as it is.
    Ref<NSMutableDictionary> tracks = recordDictionaryForObject(target.get());
    if (!tracks) {
        tracks = NSMutableDictionary::dictionary();
        _objectDict->setObjectForKey(tracks, ql::valueWithObject(target));
    }
    Ref<NSString> name = trackName(selector, arguments, hashArgIndex);
    Ref<QLAnimateMethod> track = ref_cast<QLAnimateMethod>(tracks->objectForKey(name.get()));
    if (!track) {
        track = QLAnimateMethod::animateMethod();
        track->setHashArgIndex(hashArgIndex);
        tracks->setObjectForKey(track, name);
    }
    // The arguments are copied because the span does not own them. Recording the same setter again
    // at the same time replaces the key frame, so dragging a value leaves one key frame and not
    // hundreds.
    track->insertInvocationAtTime(
        NSInvocation::invocationWithTarget(target, selector, std::vector<Value>(arguments.begin(), arguments.end())),
        static_cast<float>(_time));
}

Ref<NSMutableDictionary> QLAnimationManager::recordDictionaryForObject(NSObject* object) const
{
    if (!object)
        return nullptr;
    return ref_cast<NSMutableDictionary>(_objectDict->objectForKey(ql::valueWithObject(Ref<NSObject>(object)).get()));
}

void QLAnimationManager::addRecordDictionaryForObject(Ref<NSDictionary> tracks, Ref<NSObject> object)
{
    if (!tracks || !object)
        return;
    // The manager files a dictionary of its own made from the given one, under the object's
    // identity.
    _objectDict->setObjectForKey(NSMutableDictionary::dictionaryWithDictionary(*tracks), ql::valueWithObject(object));
    ql::recordUndo(*this, SEL("removeRecordDictionaryForObject:"), {Value::ofObject(object)});
}

void QLAnimationManager::removeRecordDictionaryForObject(Ref<NSObject> object)
{
    Ref<NSMutableDictionary> tracks = recordDictionaryForObject(object.get());
    if (!tracks)
        return;
    // The undo entry takes the tracks while they are still at hand; undoing files them under the
    // same object again.
    ql::recordUndo(*this, SEL("addRecordDictionary:forObject:"), {Value::ofObject(tracks), Value::ofObject(object)});
    _objectDict->removeObjectForKey(ql::valueWithObject(object).get());
}

void QLAnimationManager::enable()
{
    // Stops at 0, so a surplus call cannot make a later disable() fall short.
    if (_disabled > 0)
        --_disabled;
}

void QLAnimationManager::addDelegate(Ref<NSObject> delegate)
{
    if (!delegate)
        return;
    // A delegate already present is not added twice, so it gets each message once.
    for (const Ref<NSObject>& present : _delegates) {
        if (present == delegate)
            return;
    }
    _delegates.push_back(std::move(delegate));
}

void QLAnimationManager::removeDelegate(NSObject* delegate)
{
    std::erase_if(_delegates, [delegate](const Ref<NSObject>& present) { return present.get() == delegate; });
}

void QLAnimationManager::tellDelegates(const char* selectorName)
{
    SEL selector(selectorName);
    // A delegate may release the last other reference to the manager while it is told; this one
    // keeps the manager alive to the end of the loop. As the list is copied, a delegate removed
    // meanwhile still gets the current message.
    Ref<QLAnimationManager> keep(this);
    // A delegate may add or remove delegates while it is told.
    std::vector<Ref<NSObject>> delegates = _delegates;
    for (const Ref<NSObject>& delegate : delegates) {
        if (delegate->respondsToSelector(selector))
            delegate->performSelector(selector, Ref<NSObject>(this));
    }
}

double QLAnimationManager::wrappedTime(double t) const
{
    // The cycle must be above 0, which setMaxTime and initWithArchiver both ensure, and t finite,
    // which setTime checks.
    double cycle = _maxTime;
    if (_backAndForth) {
        // There and back takes twice the cycle. With a cycle of 5, t = 7 gives 10 - 7 = 3, t = 12
        // first drops to 2, and t = -3 mirrors to 3.
        double period = 2 * cycle;
        t -= period * std::trunc(t / period);
        if (t < 0)
            t = -t;
        return t > cycle ? period - t : t;
    }
    // A time equal to the cycle is left alone, so the end of the time line can be shown. With a
    // cycle of 5, t = 7 gives 2.
    if (t > cycle)
        return (t - cycle) - cycle * std::trunc((t - cycle) / cycle);
    if (t < 0) {
        // Negative times count back from the end: with a cycle of 5, t = -1 gives 4 and t = -6
        // also gives 4.
        double d = -t;
        return cycle - (d - cycle * std::trunc(d / cycle));
    }
    return t;
}

void QLAnimationManager::setTime(double t)
{
    if (!std::isfinite(t)) {
        NSLog("Animation time %g refused: it must be a finite number", t);
        return;
    }
    // Sent before the time changes, so a delegate asking for time() here still gets the old one.
    tellDelegates("animationWillUpdate:");
    // Without this the replayed setters would record their interpolated values as new key frames.
    disable();
    // Replaying a key frame is no edit of its own.
    QLUndoRegistrationDisabled noUndo;
    _time = wrappedTime(t);
    // The tracks are collected before any is played, because a setter called by the replay may
    // change the dictionaries, which must not happen while they are iterated. The references also
    // keep the tracks alive.
    std::vector<Ref<QLAnimateMethod>> tracks;
    for (const NSDictionary::Entry& object : *_objectDict) {
        for (const NSDictionary::Entry& track : static_cast<const NSDictionary&>(*object.second))
            tracks.push_back(static_ref_cast<QLAnimateMethod>(track.second));
    }
    for (const Ref<QLAnimateMethod>& track : tracks)
        track->performInvocationAtTime(static_cast<float>(_time));
    enable();
    tellDelegates("animationDidUpdate:");
}

void QLAnimationManager::setMaxTime(double maxTime)
{
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(maxTime > 0) || !std::isfinite(maxTime)) {
        NSLog("Maximum animation time %g refused: it must be above 0", maxTime);
        return;
    }
    _maxTime = maxTime;
    // A current time beyond the new end is wrapped and replayed. Time 4 with a new maximum of 3
    // becomes 2 with back-and-forth and 1 without.
    if (_maxTime < _time)
        setTime(_time);
}

void QLAnimationManager::setMaxTimeWithScale(double maxTime)
{
    double previous = _maxTime;
    setMaxTime(maxTime);
    // An unchanged maximum means the new one was refused or equal, and there is nothing to scale.
    // Going from 5 to 10 gives factor 2, which moves a key frame at 2 to 4.
    if (_maxTime == previous)
        return;
    double factor = _maxTime / previous;
    for (const NSDictionary::Entry& object : *_objectDict) {
        for (const NSDictionary::Entry& track : static_cast<const NSDictionary&>(*object.second))
            static_cast<QLAnimateMethod&>(*track.second).scaleTimesBy(factor);
    }
}

void QLAnimationManager::setFrameRate(double rate)
{
    if (!(rate > 0) || !std::isfinite(rate)) {
        NSLog("Animation frame rate %g refused: it must be above 0", rate);
        return;
    }
    _frameRate = rate;
    // The timer keeps its own interval, so it must follow the rate: 25 frames a second gives 0.04
    // seconds.
    _timer->setInterval(intervalForRate(rate));
}

void QLAnimationManager::startTimer(bool forward)
{
    _playForward = forward;
    // Playback computes its position from this start and the timer's seconds, instead of adding up
    // steps, so late timer calls do not slow it down.
    _playStartTime = _time;
    _pausedSecondsElapsed = 0;
    _timer->resetSecondsElapsed();
    // A play that is already running just takes the new direction and start. A second disable()
    // here would be matched by a single enable() in stop, leaving recording off.
    if (_timer->isRunning())
        return;
    tellDelegates("animationWillStart:");
    disable();
    _timer->start();
}

void QLAnimationManager::play()
{
    startTimer(true);
}

void QLAnimationManager::playBackward()
{
    startTimer(false);
}

void QLAnimationManager::stop()
{
    if (!_timer->isRunning())
        return;
    // The delegates told below may release the manager; this reference keeps it alive until the
    // method ends.
    Ref<QLAnimationManager> keep(this);
    // Matches the disable() made when the timer started. The return to the start time is still not
    // recorded, because setTime disables recording for itself.
    enable();
    _timer->stop();
    _pausedSecondsElapsed = 0;
    setTime(_playStartTime);
    tellDelegates("animationDidStop:");
}

void QLAnimationManager::pause()
{
    Ref<QLAnimationManager> keep(this);
    if (_timer->isRunning()) {
        // The seconds are read before the timer stops, so the saved value does not depend on what
        // stopping does to them.
        _pausedSecondsElapsed = _timer->secondsElapsed();
        enable();
        _timer->stop();
        tellDelegates("animationDidStop:");
        return;
    }
    tellDelegates("animationWillStart:");
    disable();
    _timer->start();
    // Play on from the time shown (the slider may have moved it), with the seconds already
    // played still counting towards the end of a play without loop.
    _timer->setSecondsElapsed(_pausedSecondsElapsed);
    // The start is moved so that the next update continues from the time shown. Forward at time 3
    // with 2 seconds played, it becomes 1, and 2.05 seconds then gives 3.05; backward it becomes 5
    // and gives 2.95. It may fall outside the cycle, which setTime wraps.
    _playStartTime = _playForward ? _time - _pausedSecondsElapsed : _time + _pausedSecondsElapsed;
}

void QLAnimationManager::frameForward()
{
    // One frame is 0.05 seconds at 20 frames a second. Stepping past either end wraps like any
    // other time.
    setTime(_time + 1 / _frameRate);
}

void QLAnimationManager::frameBackward()
{
    setTime(_time - 1 / _frameRate);
}

void QLAnimationManager::update(QLTimer* timer)
{
    // Callers other than the timer may pass null; the manager's own timer is then used.
    QLTimer& source = timer ? *timer : *_timer;
    float elapsed = static_cast<float>(source.secondsElapsed());
    // The end is measured in seconds played, not in the position reached: with a maximum of 5, a
    // play without loop lasts 5 seconds wherever it began. stop() then returns to the start time.
    if (!_loop && elapsed > _maxTime) {
        stop();
        return;
    }
    setTime(_playForward ? _playStartTime + elapsed : _playStartTime - elapsed);
}

Ref<NSMutableDictionary> QLAnimationManager::objectDictToWrite() const
{
    // New dictionaries are built for writing, so tracks with one key frame stay in the live
    // animation and can still grow. An object left with no tracks is not written at all.
    Ref<NSMutableDictionary> written = NSMutableDictionary::dictionary();
    for (const NSDictionary::Entry& object : *_objectDict) {
        Ref<NSMutableDictionary> tracks = NSMutableDictionary::dictionary();
        for (const NSDictionary::Entry& track : static_cast<const NSDictionary&>(*object.second)) {
            // A single key frame is no animation.
            if (static_cast<const QLAnimateMethod&>(*track.second).count() > 1)
                tracks->setObjectForKey(track.second, track.first);
        }
        if (tracks->count() > 0)
            written->setObjectForKey(tracks, object.first);
    }
    return written;
}

void QLAnimationManager::writeToArchiver(QLArchiver& archiver)
{
    // The names and types here must match those in initWithArchiver. Times are kept as doubles but
    // stored in single precision.
    archiver.writeFloatWithName(static_cast<float>(_time), "Time");
    archiver.writeFloatWithName(static_cast<float>(_maxTime), "MaxTime");
    archiver.writeFloatWithName(static_cast<float>(_frameRate), "FrameRate");
    archiver.writeBOOLWithName(_playForward, "PlayForward");
    archiver.writeBOOLWithName(_loop, "Loop");
    archiver.writeBOOLWithName(_backAndForth, "BackAndForth");
    archiver.writeObjectWithName(objectDictToWrite().get(), "ObjectDict");
}

void QLAnimationManager::takeObjectDict(const NSDictionary& stored)
{
    for (const NSDictionary::Entry& entry : stored) {
        // What the archive holds is checked entry by entry: values that are not dictionaries, and
        // tracks of another class, are passed over.
        auto* tracks = dynamic_cast<const NSDictionary*>(entry.second.get());
        if (!tracks)
            continue;
        Ref<NSMutableDictionary> kept = NSMutableDictionary::dictionary();
        Ref<NSObject> target;
        for (const NSDictionary::Entry& track : *tracks) {
            auto* method = dynamic_cast<QLAnimateMethod*>(track.second.get());
            // A track that could not be read for playing has no key frames and so no target; it is
            // dropped here.
            if (!method || !method->target())
                continue;
            // The first usable track decides which object the whole group is filed under.
            if (!target)
                target = method->target();
            kept->setObjectForKey(track.second, track.first);
        }
        // Tracks are filed under the object they play on, whatever key the archive gave them.
        if (target)
            _objectDict->setObjectForKey(kept, ql::valueWithObject(target));
    }
}

void QLAnimationManager::initWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> source = archiver.filename() ? archiver.filename() : NSString::stringWithUTF8String("(data)");
    // Set first, so that a missing or unusable stored value leaves a maximum that wrappedTime can
    // divide by.
    _maxTime = 5.0;
    double maxTime = archiver.readFloatWithName("MaxTime");
    if (maxTime > 0 && std::isfinite(maxTime))
        _maxTime = maxTime;
    else
        NSLog("%@: animation maximum time %g is not above 0; 5 is used", source, maxTime);
    double rate = archiver.readFloatWithName("FrameRate");
    if (rate > 0 && std::isfinite(rate))
        _frameRate = rate;
    else
        NSLog("%@: animation frame rate %g is not above 0; 20 is used", source, rate);
    double time = archiver.readFloatWithName("Time");
    // The time is assigned directly, not through setTime, so reading a document neither replays
    // tracks nor tells delegates.
    _time = std::isfinite(time) ? time : 0;
    _playForward = archiver.readBOOLWithName("PlayForward");
    _loop = archiver.readBOOLWithName("Loop");
    _backAndForth = archiver.readBOOLWithName("BackAndForth");
    if (auto stored = archiver.readObjectWithName<NSDictionary>("ObjectDict"))
        takeObjectDict(*stored);
    // The constructor set the interval for the default rate; the rate just read needs its own.
    _timer->setInterval(intervalForRate(_frameRate));
}

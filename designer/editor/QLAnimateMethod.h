// QLAnimateMethod: one animation track: the key frames of one setter of one object, each a
// recorded message at a time, replayed with values interpolated for any time between them.
#pragma once

#include "engine/archive/QLArchiving.h"

#include "platform/foundation/NSInvocation.h"
#include "platform/foundation/NSObject.h"

#include <vector>

class QLAnimateMethod : public NSObject, public QLArchiving {
    QL_OBJECT(QLAnimateMethod, NSObject)
public:
    // Key frames closer than this share one time.
    static constexpr float timeTolerance = 0.00001f;

    ~QLAnimateMethod() override;
    static Ref<QLAnimateMethod> animateMethod();

    // Of the first key frame; nil and null while there is none.
    const Ref<NSObject>& target() const;
    SEL selector() const;
    NSUInteger count() const { return _invocations.size(); }
    const std::vector<float>& times() const { return _times; }
    const std::vector<Ref<NSInvocation>>& invocations() const { return _invocations; }
    // The argument position that names the track (2 the first argument), whose value every key
    // frame shares; 0 for none.
    int hashArgIndex() const { return _hashArgIndex; }
    void setHashArgIndex(int index) { _hashArgIndex = index; }

    // A key frame within timeTolerance of t takes the invocation and keeps its time; else the
    // key frame goes in time order.
    void insertInvocationAtTime(Ref<NSInvocation> invocation, float t);
    void removeInvocationAtTime(float t);
    // Tracks of two or more key frames send their message with the values of time t: floats and
    // doubles interpolated, colours blended, every other argument as the nearer key frame
    // before t holds it. t is clamped to the first and last key frame.
    void performInvocationAtTime(float t);
    void scaleTimesBy(double factor);

    void writeToArchiver(QLArchiver& archiver) override;
    // A track whose action is no setter ("set...:") or whose target does not answer it reads
    // empty (it cannot play), with a message naming the archive.
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    QLAnimateMethod();
    QLAnimateMethod(const QLAnimateMethod&) = default;

private:
    Ref<NSInvocation> invocationAtTime(float t) const;

    std::vector<float> _times;
    std::vector<Ref<NSInvocation>> _invocations;
    int _hashArgIndex = 0;
};

/*
 * Keeps one setter's recorded calls as two parallel arrays, times and invocations, and replays the
 * setter with values computed between two neighbouring entries. Insertion keeps the times
 * ascending and apart, which the interval search and the division in performInvocationAtTime rely
 * on. Archiving stores the target and action once for the whole track, then the times and the
 * arguments of the key frames. Reading looks the action up in the target's class, takes the
 * argument types from there and rebuilds the track through the same insertion.
 */
#include "designer/editor/QLAnimateMethod.h"

#include "designer/editor/QLArchiver+ReadWriteType.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "platform/foundation/Class.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <algorithm>
#include <cmath>

namespace {

// Key frames a track read from an archive may hold: far beyond what recording makes.
constexpr int maximumKeyFrames = 100000;

// Tracks replay setters only: a template names the action, and must not reach any other method.
bool isSetter(SEL selector)
{
    const std::string& name = selector.name();
    // More than four characters means something must stand between "set" and the colon: "setX:"
    // passes, "set:" does not.
    return name.size() > 4 && name.compare(0, 3, "set") == 0 && name.back() == ':';
}

std::string argumentName(NSUInteger frame, NSUInteger argument)
{
    // Writing and reading share this key, so its form is part of the archive format: "arg3.0" is
    // the first argument of the fourth key frame.
    return formatText("arg%d.%d", frame, argument);
}

Ref<QLColor> blendedColor(const QLColor& from, float fraction, const QLColor& to)
{
    // Components can be mixed only in a common colour space. When either colour has no RGB form
    // the result is null, and the caller falls back to switching between the two colours.
    Ref<QLColor> a = from.colorUsingColorSpaceName(QLCalibratedRGBColorSpace);
    Ref<QLColor> b = to.colorUsingColorSpaceName(QLCalibratedRGBColorSpace);
    if (!a || !b)
        return nullptr;
    float ar, ag, ab, aa, br, bg, bb, ba;
    a->getRedGreenBlueAlpha(&ar, &ag, &ab, &aa);
    b->getRedGreenBlueAlpha(&br, &bg, &bb, &ba);
    auto mix = [fraction](float x, float y) { return x + fraction * (y - x); };
    return QLColor::colorWithCalibratedRedGreenBlueAlpha(mix(ar, br), mix(ag, bg), mix(ab, bb), mix(aa, ba));
}

// The argument of time fraction f between key frames a and b: numbers and colours in between,
// anything else as the key frame f has reached.
Value interpolated(const Value& a, const Value& b, float fraction)
{
    // The kind of a decides, so b must be of the same kind; performInvocationAtTime checks that
    // first. Floats 10 and 20 at fraction 0.25 give 12.5.
    switch (a.kind()) {
    case Value::Kind::Float:
        return Value::ofFloat(a.floatValue() + fraction * (b.floatValue() - a.floatValue()));
    case Value::Kind::Double:
        return Value::ofDouble(a.doubleValue() + double(fraction) * (b.doubleValue() - a.doubleValue()));
    case Value::Kind::Object: {
        auto* from = dynamic_cast<const QLColor*>(a.objectValue().get());
        auto* to = dynamic_cast<const QLColor*>(b.objectValue().get());
        if (from && to) {
            if (Ref<QLColor> color = blendedColor(*from, fraction, *to))
                return Value::ofObject(color);
        }
        break;
    }
    default:
        break;
    }
    // Values that cannot be mixed hold until the next key frame is reached: an integer going from
    // 3 to 4 stays 3 at fraction 0.9 and becomes 4 at 1.
    return fraction >= 1 ? b : a;
}

} // namespace

QLAnimateMethod::QLAnimateMethod() = default;

QLAnimateMethod::~QLAnimateMethod() = default;

Ref<QLAnimateMethod> QLAnimateMethod::animateMethod()
{
    return make<QLAnimateMethod>();
}

const Ref<NSObject>& QLAnimateMethod::target() const
{
    // The method returns a reference, so an empty track needs a null Ref that outlives the call.
    static const Ref<NSObject> none;
    return _invocations.empty() ? none : _invocations.front()->target();
}

SEL QLAnimateMethod::selector() const
{
    return _invocations.empty() ? SEL() : _invocations.front()->selector();
}

void QLAnimateMethod::insertInvocationAtTime(Ref<NSInvocation> invocation, float t)
{
    for (std::size_t index = 0; index < _times.size(); ++index) {
        // Closeness is tested before order. Otherwise a time a hair below an existing one would be
        // inserted in front of it, leaving two key frames with almost no interval between them.
        if (std::fabs(t - _times[index]) < timeTolerance) {
            _invocations[index] = std::move(invocation);
            return;
        }
        if (_times[index] > t) {
            // Both arrays change at the same index, here and on removal, since a time and its
            // invocation are matched by position alone. With times 0, 1 and 2, a key frame at 1.5
            // goes in at index 2.
            _times.insert(_times.begin() + index, t);
            _invocations.insert(_invocations.begin() + index, std::move(invocation));
            return;
        }
    }
    _times.push_back(t);
    _invocations.push_back(std::move(invocation));
}

void QLAnimateMethod::removeInvocationAtTime(float t)
{
    for (std::size_t index = 0; index < _times.size(); ++index) {
        if (std::fabs(t - _times[index]) <= timeTolerance) {
            _times.erase(_times.begin() + index);
            _invocations.erase(_invocations.begin() + index);
            return;
        }
    }
}

void QLAnimateMethod::performInvocationAtTime(float t)
{
    // One key frame has no interval to interpolate over, so such a track sends nothing.
    if (count() < 2)
        return;
    t = std::clamp(t, _times.front(), _times.back());
    std::size_t i = 0;
    // Finds the interval that ends at or after t; the bound on i keeps i + 1 a valid index. With
    // times 0, 1 and 3, t = 2 gives i = 1 and fraction 0.5. At t = 1 the search stays at i = 0
    // with fraction 1, which is why interpolated returns b at 1.
    while (i + 2 < _times.size() && _times[i + 1] < t)
        ++i;
    // Insertion replaces a key frame at an equal time instead of adding one, so the gap it leaves
    // between neighbours is not zero.
    float fraction = (t - _times[i]) / (_times[i + 1] - _times[i]);
    const NSInvocation& from = *_invocations[i];
    const NSInvocation& to = *_invocations[i + 1];
    std::vector<Value> arguments;
    for (NSUInteger index = 0; index < from.numberOfArguments(); ++index) {
        const Value& a = from.argumentAtIndex(index);
        // The track's index counts arguments from 2, the loop from 0. The argument that names the
        // track, such as a point's index, must be passed on unmixed or the message would address
        // something else.
        bool named = static_cast<int>(index) + 2 == _hashArgIndex;
        // The two calls may differ in argument count or kind. An argument without a counterpart in
        // the later key frame is sent as the earlier one holds it, even at fraction 1.
        bool matched = index < to.numberOfArguments() && to.argumentAtIndex(index).kind() == a.kind();
        arguments.push_back(named || !matched ? a : interpolated(a, to.argumentAtIndex(index), fraction));
    }
    Ref<NSObject> target = from.target();
    if (!target || !target->respondsToSelector(from.selector()))
        return;
    // A replayed setter may refuse a value the object no longer takes (a point removed since):
    // the rest of the animation still plays.
    try {
        target->performSelectorWithArguments(from.selector(), arguments);
    } catch (const NSException& exception) {
        NSLog("Animation of %@ failed: %@", NSString::stringWithUTF8String(from.selector().name()),
              exception.reason());
    }
}

void QLAnimateMethod::scaleTimesBy(double factor)
{
    // A positive factor keeps the times in ascending order, as the search needs; a zero or
    // negative one would not.
    for (float& time : _times)
        time = static_cast<float>(time * factor);
}

void QLAnimateMethod::writeToArchiver(QLArchiver& archiver)
{
    // Target and action come from the first key frame and stand for the whole track, so all its
    // invocations must share them.
    archiver.writeObjectWithName(target().get(), "Target");
    archiver.writeStringWithName(NSString::stringWithUTF8String(selector().name()).get(), "Action");
    archiver.writeIntWithName(static_cast<int>(count()), "DataPointCount");
    // An index of 0 is left out; on reading, values below 2 become 0 again.
    if (_hashArgIndex != 0)
        archiver.writeIntWithName(_hashArgIndex, "HashArgIndex");
    archiver.writeFloatArrayWithName(_times.data(), static_cast<int>(_times.size()), "Times");
    for (NSUInteger frame = 0; frame < count(); ++frame) {
        const NSInvocation& invocation = *_invocations[frame];
        for (NSUInteger argument = 0; argument < invocation.numberOfArguments(); ++argument)
            ql::writeType(archiver, invocation.argumentAtIndex(argument), argumentName(frame, argument));
    }
}

void QLAnimateMethod::initWithArchiver(QLArchiver& archiver)
{
    Ref<NSObject> target = archiver.readObjectWithName("Target");
    Ref<NSString> action = archiver.readNSStringWithName("Action");
    SEL selector = action ? SEL(action->UTF8String()) : SEL();
    // The method found in the target's class supplies the number and types of the arguments read
    // below. Without it the track stays empty and its target() is null, which is how the animation
    // manager recognises and skips it.
    const Method* method =
        target && selector && isSetter(selector) ? target->classObject()->methodForSelector(selector) : nullptr;
    Ref<NSString> source = archiver.filename() ? archiver.filename() : NSString::stringWithUTF8String("(data)");
    if (!method) {
        NSLog("%@: the animation track %@ cannot play and is dropped", source, action);
        return;
    }
    int frames = archiver.readIntWithName("DataPointCount");
    // The count comes from the archive and sizes the times array, so its range is checked before
    // anything is allocated.
    if (frames < 0 || frames > maximumKeyFrames) {
        NSLog("%@: the animation track %@ has %d key frames and is dropped", source, action, frames);
        return;
    }
    int argumentCount = static_cast<int>(method->argumentTypes.size());
    int hashArgIndex = archiver.readIntWithName("HashArgIndex");
    // With two arguments the indexes 2 and 3 are accepted; anything else means no argument names
    // the track.
    _hashArgIndex = hashArgIndex >= 2 && hashArgIndex < argumentCount + 2 ? hashArgIndex : 0;
    std::vector<float> times(static_cast<std::size_t>(frames));
    archiver.readFloatArrayWithName(times.data(), frames, "Times");
    for (int frame = 0; frame < frames; ++frame) {
        // A NaN or infinite time would defeat the comparisons that keep the track in order. The
        // skipped frame keeps its number, so the argument names of later frames still match.
        if (!std::isfinite(times[frame]))
            continue;
        std::vector<Value> arguments;
        for (int argument = 0; argument < argumentCount; ++argument)
            arguments.push_back(ql::readType(archiver, method->argumentTypes[argument], argumentName(frame, argument)));
        // Insertion instead of appending puts times stored out of order in place and merges those
        // within the tolerance, the later one read taking over.
        insertInvocationAtTime(NSInvocation::invocationWithTarget(target, selector, std::move(arguments)), times[frame]);
    }
}

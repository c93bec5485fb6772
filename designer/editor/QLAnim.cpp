/*
 * Loads a folder of TIFF files as the frames of a shape and picks the frame to draw from the time
 * elapsed. Setting a path and reading an archive both end in loadFrames, which resets the playback
 * state, fills the frame list and sizes the shape to the first frame. At draw time currentFrame
 * turns clock seconds into a step number and setImageIndex folds that step into the frame range.
 * Loading must therefore leave the frame list and the back-and-forth flag consistent, because the
 * folding divides by values derived from both.
 */
#include "designer/editor/QLAnim.h"

#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLTIFFImageRep.h"

#include "engine/archive/QLArchiver.h"
#include "engine/report/Quillora.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlainPath.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSRunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// The frame files of the folder, in name order: regular "tiff" files that stay inside it.
std::vector<std::string> frameFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and the names found so far are used.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (entry->path().extension() == ".tiff" && ql::isPlainPathComponent(name))
            names.push_back(name);
    }
    // Directory order is unspecified, so the sort fixes the frame order. It compares characters,
    // not numbers: "f10.tiff" comes before "f2.tiff" unless the numbers are zero-padded.
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    for (const std::string& name : names) {
        std::optional<std::string> file = ql::resolvedPathInsideFolder(folder + "/" + name, folder);
        if (file && fs::is_regular_file(*file, error))
            files.push_back(*file);
    }
    return files;
}

Ref<NSImageRep> frameFromFile(const std::string& file)
{
    Ref<NSData> data = NSData::dataWithContentsOfFile(file);
    if (!data)
        return nullptr;
    // An image that raises costs its own frame and a log line; the rest of the sequence still
    // loads.
    try {
        return QLTIFFImageRep::imageRepWithData(data);
    } catch (const NSException& exception) {
        NSLog("%s: %@", file, exception.reason());
        return nullptr;
    }
}

} // namespace

QLAnim::QLAnim() : _clock(NSRunLoopNow) {}

QLAnim::~QLAnim() = default;

void QLAnim::setImagePath(Ref<NSString> path)
{
    _path = std::move(path);
    // A null path becomes an empty folder name, which loadFrames takes as a request to clear the
    // sequence.
    loadFrames(_path ? ql::resolvedPath(_path->UTF8String()) : std::string());
}

void QLAnim::loadFrames(const std::string& folder)
{
    // The reset comes before the early return, so an empty folder name leaves no frames or
    // direction from the previous one. The start time of -1 makes the next draw begin at step 0.
    _images.clear();
    _imageIndex = 0;
    _startTime = -1;
    _backAndForth = false;
    if (folder.empty())
        return;
    std::vector<std::string> files = frameFiles(folder);
    if (files.size() > maximumFrames) {
        NSLog("%@ holds %d frames; the first %d are shown", _path, files.size(), maximumFrames);
        // Cutting the sorted list before any file is decoded bounds the memory used as well as the
        // frame count.
        files.resize(maximumFrames);
    }
    for (const std::string& file : files) {
        if (Ref<NSImageRep> frame = frameFromFile(file))
            _images.push_back(std::move(frame));
    }
    std::error_code error;
    // The marker lies beside the folder, not in it: "walk.anim" is paired with "walk.anim.loop".
    _backAndForth = std::filesystem::exists(folder + ".loop", error);
    if (_images.empty()) {
        NSLog("%@ holds no TIFF frames to show", _path);
        return;
    }
    // With one frame the there-and-back period 2 * (count - 1) would be 0, and setImageIndex would
    // take a remainder by zero.
    if (_backAndForth && _images.size() == 1) {
        NSLog("%@ has one frame: it cannot go back and forth", _path);
        _backAndForth = false;
    }
    NSSize size = _images.front()->size();
    QLShape::setWidth(size.width);
    QLShape::setHeight(size.height);
}

void QLAnim::setImageIndex(int n)
{
    int count = static_cast<int>(_images.size());
    if (count == 0) {
        _imageIndex = 0;
        return;
    }
    if (!_backAndForth) {
        _imageIndex = std::abs(n % count);
        return;
    }
    // The turning frames are not repeated. With 4 frames, last is 3 and the period 6, so steps 0
    // to 6 give 0 1 2 3 2 1 0; step 4 is past last and becomes 6 - 4 = 2. A negative n mirrors the
    // positive one, as the remainder's sign is dropped.
    int last = count - 1;
    int r = std::abs(n % (2 * last));
    _imageIndex = r > last ? 2 * last - r : r;
}

NSImageRep* QLAnim::currentFrame()
{
    if (_images.empty())
        return nullptr;
    // The first draw sets the start time, so time spent before the shape is visible does not
    // count. At 20 frames a second, 0.35 seconds later is step 7, which is frame 3 of 4 when the
    // sequence runs one way.
    double now = _clock();
    if (_startTime < 0)
        _startTime = now;
    // A hair over, so that a clock read exactly at a frame's time shows that frame.
    double steps = std::floor((now - _startTime) * framesPerSecond + 1e-6);
    // Beyond an int the sequence starts over rather than overflowing.
    if (!(steps < 1e9))
        _startTime = now, steps = 0;
    setImageIndex(static_cast<int>(steps));
    // The pointer is borrowed from the frame list and is good until the frames are loaded again.
    return _images[static_cast<std::size_t>(_imageIndex)].get();
}

void QLAnim::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    archiver.writeStringWithName(_path.get(), "Image Path");
}

void QLAnim::initWithArchiver(QLArchiver& archiver)
{
    // The base class reads first, so the size of the first frame, set by loadFrames, replaces the
    // size the shape had until then.
    QLShape::initWithArchiver(archiver);
    _path = archiver.readNSStringWithName("Image Path");
    if (!_path)
        return;
    // A template names its picture folder: frames are read only from where the engine reads a
    // template's pictures. A refused path is kept, so saving loses nothing.
    if (Ref<NSString> folder = Quillora::allowedImagePathForTemplate(*_path, archiver.filename().get()))
        loadFrames(folder->UTF8String());
}

void ql::drawAnimInView(QLShape& shape, DrawView&)
{
    // The cast is unchecked: this drawer must be registered for QLAnim shapes and no others.
    auto& anim = static_cast<QLAnim&>(shape);
    NSImageRep* frame = anim.currentFrame();
    NSRect bounds = anim.bounds();
    if (frame && !NSIsEmptyRect(bounds))
        frame->drawInRect(bounds);
}

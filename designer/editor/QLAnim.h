// QLAnim: an image sequence on the page: the TIFF frames of a folder with the extension "anim",
// shown one after another while the designer draws it (designer-only content of a template).
// A file named like the folder with ".loop" appended makes the sequence go there and back.
#pragma once

#include "engine/model/QLShape.h"

#include "platform/foundation/NSString.h"

#include <functional>
#include <string>
#include <vector>

class DrawView;
class NSImageRep;

class QLAnim : public QLShape {
    QL_OBJECT(QLAnim, QLShape)
public:
    // Seconds of a monotonic clock.
    using Clock = std::function<double()>;
    // Frames shown per second: the sequence moves on with time, not with the number of times
    // the window happens to redraw it.
    static constexpr double framesPerSecond = 20;
    // Frames read from one folder at most.
    static constexpr std::size_t maximumFrames = 2000;

    ~QLAnim() override;

    const Ref<NSString>& imagePath() const { return _path; }
    // The folder (the archive's "Image Path"; named apart from the shape's outline path).
    // Reads the folder's "tiff" files in name order as the frames (nothing else is read from
    // it), notes the ".loop" file and takes the first frame's size. A folder without frames
    // shows nothing; one frame cannot go back and forth. Both are logged.
    void setImagePath(Ref<NSString> path);
    NSUInteger frameCount() const { return _images.size(); }
    bool backAndForth() const { return _backAndForth; }
    int imageIndex() const { return _imageIndex; }
    // The frame of step n: n modulo the frame count, or there and back with back-and-forth.
    void setImageIndex(int n);
    // The frame of the current time, counted from the first draw.
    NSImageRep* currentFrame();

    void setClock(Clock clock) { _clock = std::move(clock); }

    void writeToArchiver(QLArchiver& archiver) override;
    // The path is taken only when it lies inside the template's package or an allowed image
    // folder.
    void initWithArchiver(QLArchiver& archiver) override;

protected:
    QLAnim();
    QLAnim(const QLAnim&) = default;

private:
    void loadFrames(const std::string& folder);

    Ref<NSString> _path;
    std::vector<Ref<NSImageRep>> _images;
    int _imageIndex = 0;
    bool _backAndForth = false;
    // When the sequence was first drawn; below 0 before that.
    double _startTime = -1;
    Clock _clock;
};

namespace ql {

// The drawer of QLAnim (registered with the other shape drawers): the current frame scaled
// into the bounds; no fill or stroke.
void drawAnimInView(QLShape& anim, DrawView& view);

} // namespace ql

// NSImage: a picture of a given size made of representations, drawn into the current context,
// and the process-wide table of images registered by name, through which views share one
// picture. A registered image stays for the life of the process. Single-threaded by design.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <vector>

class NSImageRep;

// Compositing operations of images; only source-over is drawn.
inline constexpr int NSCompositeSourceOver = 2;

class NSImage : public NSObject {
    QL_OBJECT(NSImage, NSObject)
public:
    ~NSImage() override;

    // The image registered under the name, else one of the window system's own ("NSMenuArrow",
    // "NSMenuArrowH", "NSWin95PopUpArrows"); nil when none is.
    static Ref<NSImage> imageNamed(const NSString& name);
    // The pasteboard types pictures come under: TIFF and those of the registered
    // representation classes ("imageUnfilteredPasteboardTypes").
    static std::vector<std::string> imagePasteboardTypes();

    // Registers the image under the name; NO (and nothing changes) when another image has it.
    bool setName(const NSString& name);
    const Ref<NSString>& name() const { return _name; }
    NSSize size() const { return _size; }
    void setSize(NSSize size) { _size = size; }

    void addRepresentation(Ref<NSImageRep> representation);
    const std::vector<Ref<NSImageRep>>& representations() const { return _representations; }

    // Draws the first representation that can draw, scaled to the image's size, with its lower
    // left corner at the point (current coordinates); NO when none drew.
    bool compositeToPoint(NSPoint point, int operation);
    // The same in a view that may be flipped: the image stands upright there too, its lower-left
    // corner at the point, as the window system composites into flipped views.
    bool compositeToPoint(NSPoint point, int operation, bool flipped);

protected:
    explicit NSImage(NSSize size);
    NSImage(const NSImage& other);

private:
    NSSize _size;
    Ref<NSString> _name;
    std::vector<Ref<NSImageRep>> _representations;
};

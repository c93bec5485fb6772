// NSEPSImageRep: an image given as Encapsulated PostScript: the program and its bounding box
// ("%%HiResBoundingBox" when it has one, else "%%BoundingBox").
// It draws by placing the program, bounding box onto its size, in the current context; a PDF
// page turned into PostScript arrives as one. The DOS binary EPS wrapper is unwrapped.
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/kit/NSImageRep.h"

class NSEPSImageRep : public NSImageRep {
    QL_OBJECT(NSEPSImageRep, NSImageRep)
public:
    ~NSEPSImageRep() override;
    // Types "eps", "EPS", "epsf", "epsi"; "canInitWithData:" for "%!PS-Adobe ... EPSF" text;
    // "imageRepWithData:".
    static void setUpClass(Class& record);

    // nil when the data holds no PostScript with a usable "%%BoundingBox".
    static Ref<NSEPSImageRep> imageRepWithData(const Ref<NSData>& data);
    static bool canInitWithData(const NSData& data);

    NSRect boundingBox() const { return _boundingBox; }
    // The PostScript program (without a DOS wrapper).
    const Ref<NSData>& EPSRepresentation() const { return _postScript; }

    bool draw() override;

protected:
    NSEPSImageRep(Ref<NSData> postScript, NSRect boundingBox);
    NSEPSImageRep(const NSEPSImageRep&) = default;

private:
    Ref<NSData> _postScript;
    NSRect _boundingBox;
};

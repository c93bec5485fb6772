// Declarations shared by the model's source files.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/SEL.h"
#include "platform/foundation/Value.h"

#include <initializer_list>
#include <optional>

class QLArchiver;

// The messages a shape records and replays; each selector name is written here only.
struct QLShapeSelectors {
    SEL setLocationX {"setLocationX:"};
    SEL setLocationY {"setLocationY:"};
    SEL setWidth {"setWidth:"};
    SEL setHeight {"setHeight:"};
    SEL setTranslationX {"setTranslationX:"};
    SEL setTranslationY {"setTranslationY:"};
    SEL setRoll {"setRoll:"};
    SEL setPointOfRotationX {"setPointOfRotationX:"};
    SEL setPointOfRotationY {"setPointOfRotationY:"};
    SEL setScaleX {"setScaleX:"};
    SEL setScaleY {"setScaleY:"};
    SEL setSkewX {"setSkewX:"};
    SEL setSkewY {"setSkewY:"};
    SEL setStroke {"setStroke:"};
    SEL setFill {"setFill:"};
    SEL setUrl {"setUrl:"};
    SEL setName {"setName:"};
    SEL setDrawsFill {"setDrawsFill:"};
    SEL setDrawsStroke {"setDrawsStroke:"};
    SEL setWidthStretches {"setWidthStretches:"};
    SEL setHeightStretches {"setHeightStretches:"};
    SEL setLeftMarginStretches {"setLeftMarginStretches:"};
    SEL setRightMarginStretches {"setRightMarginStretches:"};
    SEL setTopMarginStretches {"setTopMarginStretches:"};
    SEL setBottomMarginStretches {"setBottomMarginStretches:"};
    SEL setWidthSizesToFit {"setWidthSizesToFit:"};
    SEL setHeightSizesToFit {"setHeightSizesToFit:"};
    SEL setSizesToFitChildren {"setSizesToFitChildren:"};
    SEL setLocked {"setLocked:"};
    SEL setWidthGrowthDirection {"setWidthGrowthDirection:"};
    SEL setHeightGrowthDirection {"setHeightGrowthDirection:"};
    SEL setColor {"setColor:"};
    SEL setFillStyle {"setFillStyle:"};
    SEL setStrokeColor {"setStrokeColor:"};
    SEL setLineWidth {"setLineWidth:"};
    SEL addChild {"addChild:"};
    SEL removeChild {"removeChild:"};
    SEL setWidthDeep {"setWidthDeep:"};
    SEL setHeightDeep {"setHeightDeep:"};
};

namespace ql {

const QLShapeSelectors& shapeSelectors();
// Below 90 degrees in magnitude and a number: what the skew setters accept.
bool isUsableSkew(float degrees);
// The archive's file for error messages: its path, or "Archive" for one read from memory.
Ref<NSString> archiveNameForMessages(const QLArchiver& archiver);

// A higher layer answers for some kinds of shape (lines and polygons in the designer) through
// methods it registers by name on their class; such a method answers in place of QLShape's
// geometry, which registers none of these selectors itself. nullopt when none is registered.
std::optional<Value> answerOfRegisteredMethod(const QLShape& shape, SEL selector,
                                                        std::initializer_list<Value> arguments);

} // namespace ql

// QLGraph(Reports): a graph fetches its objects and fills into a plain shape: the axis drawn to
// the scale of the largest value, the content with one bar and one rotated label per object, and
// a white background under the content.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLGraph.h"

#include "engine/foundation/NSArray+QuilloraArraySort.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLGraphContent.h"
#include "engine/model/QLGraphVerticalAxis.h"
#include "engine/model/QLTable.h"
#include "engine/model/QLText.h"
#include "engine/report/QLDataSource.h"
#include "engine/report/QLReportPrivate.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float largestLabelSize = 16;
// Bars narrower than this leave no room for a label of one point.
constexpr float smallestLabelSize = 1;

// A bar's value: numbers and numeric text count; anything else, and no value, is 0.
double barValue(const NSObject& object, const NSString* key)
{
    Ref<NSObject> value = key ? ql::valueForKeyChain(object, *key) : nullptr;
    if (auto* number = dynamic_cast<const NSNumber*>(value.get()))
        return number->doubleValue();
    if (auto* string = dynamic_cast<const NSString*>(value.get()))
        return string->doubleValue();
    return 0;
}

bool drawsBar(double value)
{
    return value > 0 && std::isfinite(value);
}

// The largest value a bar is drawn for; 0 when no bar is.
double largestValue(const std::vector<double>& values)
{
    double largest = 0;
    for (double value : values) {
        if (drawsBar(value))
            largest = std::max(largest, value);
    }
    return largest;
}

// Only text prints as a label.
Ref<NSString> labelText(const NSObject& object, const NSString* key)
{
    Ref<NSString> text = key ? ref_cast<NSString>(ql::valueForKeyChain(object, *key)) : nullptr;
    return text ? text : NSString::string();
}

// The size of the bar labels: the bar's width less 2, at most 16; 0 when too narrow for any.
float labelSizeForBarWidth(float barWidth)
{
    float size = std::floor(barWidth - 2);
    if (size >= largestLabelSize)
        return largestLabelSize;
    return size >= smallestLabelSize ? size : 0;
}

// A label lying along the bar's centre line, reading upwards from the content's bottom edge.
Ref<QLText> barLabel(const NSString& text, QLFont* font, NSPoint centre, float length)
{
    Ref<NSMutableAttributedString> string = make<NSMutableAttributedString>(text);
    if (font)
        string->addAttribute(*NSString::stringWithUTF8String("NSFont"), Ref<NSObject>(font),
                             NSMakeRange(0, text.length()));
    Ref<QLText> label = make<QLText>();
    label->setAttributedString(string);
    label->setTranslationX(centre.x);
    label->setTranslationY(centre.y);
    label->setWidth(length);
    label->setHeight(label->desiredHeight());
    label->setRoll(90);
    label->setVerticalAlignment(1);
    label->setEverythingStretches();
    return label;
}

// Fills the content with its bars and labels, scaled so that the scale's top reaches the top edge.
void fillContent(QLGraphContent& content, const NSArray& objects, const std::vector<double>& values, double largest,
                 const NSString* labelKey)
{
    NSRect frame = content.bounds();
    // Moves to three corners make the path's bounds the content's, so fitting changes nothing.
    Ref<QLMutablePath> path = QLPath::path();
    path->moveToPoint(NSMakePoint(NSMinX(frame), NSMinY(frame)));
    path->moveToPoint(NSMakePoint(NSMinX(frame), NSMaxY(frame)));
    path->moveToPoint(NSMakePoint(NSMaxX(frame), NSMinY(frame)));
    content.setPath(path);
    if (objects.count() == 0)
        return;
    Ref<NSArray> intervals = QLGraphVerticalAxis::intervalsForMaxValue(largest);
    double top = static_cast<const NSNumber&>(*intervals->objectAtIndex(0)).doubleValue();
    float barWidth = frame.size.width / (2 * static_cast<float>(objects.count()));
    float labelSize = labelSizeForBarWidth(barWidth);
    Ref<QLFont> font = labelSize > 0 ? QLFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), labelSize)
                                     : nullptr;
    // Labels join the children once: adding them one by one would copy the list each time.
    Ref<NSMutableArray> children = NSMutableArray::arrayWithArray(*content.children());
    for (NSUInteger index = 0; index < objects.count(); ++index) {
        float left = NSMinX(frame) + 2 * static_cast<float>(index) * barWidth;
        double value = values[index];
        if (drawsBar(value)) {
            auto height = static_cast<float>(frame.size.height * std::min(1.0, value / top));
            path->appendPathWithRect(NSMakeRect(left + barWidth / 2, NSMinY(frame), barWidth, height));
        }
        if (labelSize > 0)
            children->addObject(barLabel(*labelText(*objects.objectAtIndex(index), labelKey), font.get(),
                                         NSMakePoint(left + barWidth, NSMidY(frame)), frame.size.height));
    }
    content.setChildren(children);
}

// The white, black-framed area the content is drawn on; it takes the content's place and size.
Ref<QLShape> backgroundForContent(const QLGraphContent& content)
{
    Ref<QLShape> background = QLShape::shape();
    background->setAttributesFromShape(content);
    // Set while unlocked: a locked shape ignores its surface setters.
    background->setLocked(false);
    background->setDrawsFill(true);
    background->setColor(QLColor::whiteColor());
    background->setDrawsStroke(true);
    background->setStrokeColor(QLColor::blackColor());
    background->setLocked(content.locked());
    return background;
}

// The last content among the filled children: the one drawn on top.
QLGraphContent* contentAmong(const QLShape& copy)
{
    QLGraphContent* content = nullptr;
    for (QLShape& child : copy.shapes()) {
        if (auto* found = dynamic_cast<QLGraphContent*>(&child))
            content = found;
    }
    return content;
}

} // namespace

Ref<NSObject> QLGraph::masterObject() const
{
    for (const QLShape* shape = parent(); shape; shape = shape->parent()) {
        if (auto* table = dynamic_cast<const QLTable*>(shape))
            return table->topGroup();
    }
    return nullptr;
}

Ref<NSArray> QLGraph::objects() const
{
    const Ref<QLDataSource>& dataSource = _dataBinding.dataSource();
    if (!dataSource)
        return nullptr;
    Ref<NSObject> master = masterObject();
    return dataSource->fetchObjectsForObjectWithObject(this, master.get());
}

Ref<QLShape> QLGraph::filledCopy()
{
    Ref<NSArray> objects = this->objects();
    if (!objects)
        objects = NSArray::array();
    if (sortOrderings()->count() > 0)
        objects = ql::arraySortedBySortOrderings(*objects, sortOrderings().get());
    std::vector<double> values;
    values.reserve(objects->count());
    for (const Ref<NSObject>& object : *objects)
        values.push_back(barValue(*object, _valueKey.get()));
    double largest = largestValue(values);

    Ref<QLShape> copy = QLShape::shape();
    copy->setAttributesFromShape(*this);
    if (url() && url()->length() > 0)
        ql::setFilledUrl(*copy, filledCopyOfUrl());
    // A snapshot: filling must not see a child list that a shape changes meanwhile.
    Ref<NSArray> children = this->children();
    for (QLShape& child : shapesIn(*children)) {
        auto* axis = dynamic_cast<QLGraphVerticalAxis*>(&child);
        Ref<QLShape> filled = axis ? Ref<QLShape>(axis->filledCopyWithMaxValue(largest)) : child.filledCopy();
        if (filled)
            copy->addChild(filled);
    }
    QLGraphContent* content = contentAmong(*copy);
    if (!content)
        return copy;
    fillContent(*content, *objects, values, largest, _labelKey.get());
    copy->insertChildAtIndex(backgroundForContent(*content), 0);
    return copy;
}

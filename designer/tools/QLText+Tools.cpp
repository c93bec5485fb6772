/*
 * Gives texts their editing behaviour by adding the functions below to QLText's method table.
 * Mouse presses, super-selection changes and flushes sent to a text are passed on to the shared
 * QLTextTool, which owns the editor. A bounds notification observed here, and the tool after a
 * changed edit, lead to the same walk over the shape tree that marks continuing overflow texts for
 * redisplay. registerTextToolMethods must run before a text can answer these messages.
 */
#include "designer/tools/QLText+Tools.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLShapeNotifier.h"
#include "designer/tools/QLTextTool.h"

#include "engine/model/QLOverflowText.h"
#include "engine/model/QLText.h"

#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSEvent.h"

namespace {

bool yes(QLText&)
{
    return true;
}

void mouseDown(QLText& text, NSEvent* event)
{
    // editorOfText answers null for every text but the one being edited, so a press on another
    // text does nothing here.
    QLTextToolText* editor = QLTextTool::sharedInstance()->editorOfText(text);
    if (editor && event)
        editor->mouseDown(*event);
}

void didBecomeSuperSelectedShapeInView(QLText& text, DrawView* view)
{
    if (view)
        QLTextTool::sharedInstance()->beginEditingText(text, *view);
}

void willLoseSuperSelectionInView(QLText& text, DrawView* view)
{
    if (view)
        QLTextTool::sharedInstance()->endEditingText(text, *view);
}

void flushChanges(QLText&)
{
    // The text receiving the message plays no part: the tool writes its storage into the text it
    // was loaded from.
    QLTextTool::sharedInstance()->flushChanges();
}

Ref<NSObject> textView(QLText& text)
{
    return Ref<NSObject>(QLTextTool::sharedInstance()->editorOfText(text));
}

// Every overflow text of the tree below the shape that continues the text, directly or through
// other overflow texts: each shows what the text before it leaves over.
void markContinuationsForRedisplay(QLShape& shape, const QLText& text)
{
    Ref<NSArray> children = shape.children();
    for (QLShape& child : QLShape::shapesIn(*children)) {
        auto* overflow = dynamic_cast<QLOverflowText*>(&child);
        // With A continued by B and B by C, finding B starts a second search for C from B's root,
        // since C may lie anywhere in the tree, not just below B.
        if (overflow && overflow->previousText().get() == &text) {
            overflow->setNeedsDisplay(true);
            markContinuationsForRedisplay(overflow->rootShape(), *overflow);
        }
        markContinuationsForRedisplay(child, text);
    }
}

// A text whose width or height changed breaks its lines elsewhere: the texts continuing it
// re-flow on screen.
void textBoundsChanged(NSNotification& notification)
{
    // The observation names no sender, so changes of other shapes arrive too; the cast drops them.
    if (auto* text = dynamic_cast<QLText*>(QLChangedShape(notification)))
        ql::redisplayContinuations(*text);
}

// The key of the observation; one per process.
const char g_boundsObserver = 0;

} // namespace

namespace ql {

void registerTextToolMethods()
{
    Class* text = QLText::staticClass();
    text->addMethod("acceptsEvents", &yes);
    text->addMethod("mouseDown:", &::mouseDown);
    text->addMethod("didBecomeSuperSelectedShapeInView:", &didBecomeSuperSelectedShapeInView);
    text->addMethod("willLoseSuperSelectionInView:", &willLoseSuperSelectionInView);
    text->addMethod("flushChanges", &::flushChanges);
    text->addMethod("textView", &textView);
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    // Removing the observer first means a repeated registration leaves one observation, not two
    // redisplays for each change.
    center->removeObserver(&g_boundsObserver);
    center->addObserver(&g_boundsObserver, &textBoundsChanged, QLBoundsChangedNotification(), nullptr);
}

void redisplayContinuations(QLText& text)
{
    markContinuationsForRedisplay(text.rootShape(), text);
}

QLOverflowText* createOverflowShape(QLText& text)
{
    // The new shape goes beside the text, so a text without a parent gets none and the caller
    // receives null.
    QLShape* parent = text.parent();
    if (!parent)
        return nullptr;
    Ref<QLOverflowText> overflow = make<QLOverflowText>();
    overflow->setAttributesFromShape(text);
    overflow->translateBySize(NSMakeSize(5, 5));
    // The link is set before the shape enters the tree, so nothing walking the tree meets it
    // without its previous text.
    overflow->setPreviousText(Ref<QLText>(&text));
    parent->addChild(overflow);
    return overflow.get();
}

} // namespace ql

#include "designer/tools/QLText+Tools.h"

#include "designer/editor/DrawView.h"
#include "designer/tools/QLTextTool.h"

#include "engine/model/QLOverflowText.h"
#include "engine/model/QLText.h"

#include "platform/kit/NSEvent.h"

namespace {

bool yes(QLText&)
{
    return true;
}

void mouseDown(QLText& text, NSEvent* event)
{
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
    QLTextTool::sharedInstance()->flushChanges();
}

Ref<NSObject> textView(QLText& text)
{
    return Ref<NSObject>(QLTextTool::sharedInstance()->editorOfText(text));
}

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
}

QLOverflowText* createOverflowShape(QLText& text)
{
    QLShape* parent = text.parent();
    if (!parent)
        return nullptr;
    Ref<QLOverflowText> overflow = make<QLOverflowText>();
    overflow->setAttributesFromShape(text);
    overflow->translateBySize(NSMakeSize(5, 5));
    overflow->setPreviousText(Ref<QLText>(&text));
    parent->addChild(overflow);
    return overflow.get();
}

} // namespace ql

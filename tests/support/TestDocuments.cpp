/*
 * Builds document trees for tests from the leaves up: shapes go into a container, a page is a
 * container of fixed size at the origin, and pages go into a document in the order given.
 */
#include "tests/support/TestDocuments.h"

#include "platform/foundation/NSArray.h"

Ref<QLDocumentInfo> documentWithPages(std::initializer_list<Ref<QLShape>> pages)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (const Ref<QLShape>& page : pages)
        list->addObject(page);
    document->setPages(list);
    return document;
}

Ref<QLShape> containerWithChildren(NSRect frame, std::initializer_list<Ref<QLShape>> children)
{
    Ref<QLShape> container = QLShape::shape();
    // Sets the container's own bounds and nothing else; the children keep the coordinates the
    // caller gave them.
    container->setBounds(frame);
    for (const Ref<QLShape>& child : children)
        container->addChild(child);
    return container;
}

Ref<QLShape> pageWithChildren(std::initializer_list<Ref<QLShape>> children)
{
    return containerWithChildren(NSMakeRect(0, 0, 612, 792), children);
}

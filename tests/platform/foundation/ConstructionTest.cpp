#include "platform/foundation/Ref.h"

#include "designer/editor/DrawView.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLText.h"
#include "platform/foundation/Class.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "postscript/QLPSView.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <type_traits>

namespace {

using ql::Construction;

// Nothing outside a class reaches its constructors: no object on the stack, as a member or
// from a bare new. make<T> still does, with the same arguments.
static_assert(Construction::onlyMakeReaches<NSObject> && Construction::canMake<NSObject>);
static_assert(Construction::onlyMakeReaches<NSString> && Construction::canMake<NSString, std::u16string>);
static_assert(!std::is_constructible_v<NSString, std::u16string>);
static_assert(Construction::onlyMakeReaches<NSMutableArray> && Construction::canMake<NSMutableArray>);
static_assert(Construction::onlyMakeReaches<QLShape> && Construction::canMake<QLShape, const QLShape&>);
static_assert(Construction::onlyMakeReaches<QLText> && Construction::canMake<QLText>);
static_assert(Construction::onlyMakeReaches<DrawView> && Construction::canMake<DrawView, NSRect>);
static_assert(!std::is_constructible_v<DrawView, NSRect>);
static_assert(Construction::onlyMakeReaches<QLPSView> && Construction::canMake<QLPSView, NSRect>);
static_assert(!std::is_constructible_v<QLPSView, NSRect>);

// Made by name and copied through the class record, as archives and copy do, although their
// constructors are protected.
TEST(ConstructionTest, ClassRecordsMakeAndCopyObjectsOfProtectedConstructors)
{
    for (Class* record : {NSObject::staticClass(), QLShape::staticClass(), QLRect::staticClass(),
                          QLText::staticClass(), QLDocumentInfo::staticClass()}) {
        SCOPED_TRACE(record->name());
        Ref<NSObject> object = record->createInstance();
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->isMemberOfClass(record));
        Ref<NSObject> copy = object->copy();
        ASSERT_TRUE(copy);
        EXPECT_NE(object, copy);
        EXPECT_TRUE(copy->isMemberOfClass(record));
        EXPECT_TRUE(copy->isCounted());
    }
}

} // namespace

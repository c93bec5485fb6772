// Graphs, label sheets and tables hold one QLDataBinding each: what it does must hold for all
// three, through each shape's own messages.
#include "engine/model/QLDataBinding.h"

#include "engine/foundation/QLSortOrdering.h"
#include "engine/model/QLGraph.h"
#include "engine/model/QLLabels.h"
#include "engine/model/QLTable.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <functional>

namespace {

// One kind of shape that the parameterized test runs against. The maker is called once per test,
// so no shape is carried over from one run to the next.
struct BoundShape {
    const char* name;
    // What useQualifierOnlyInLayoutApp starts as in a new shape: true for the table, false for the
    // graph and the label sheet.
    bool qualifierOnlyInDesignerAtFirst;
    std::function<Ref<QLShape>()> make;
};

template <class Shape>
BoundShape boundShape(const char* name, bool qualifierOnlyInDesignerAtFirst)
{
    return {name, qualifierOnlyInDesignerAtFirst, [] { return Ref<QLShape>(make<Shape>()); }};
}

class QLDataBindingTest : public testing::TestWithParam<BoundShape> {};

TEST_P(QLDataBindingTest, QualifierEditsAreUndoneThroughTheShapesOwnMessages)
{
    // Made before the recorder is installed, so that the log holds just the two edits below.
    Ref<QLShape> shape = GetParam().make();
    const bool designerOnly = GetParam().qualifierOnlyInDesignerAtFirst;
    TestUndoRecorder undo;
    const Value qualifier[] = {Value::ofObject("amount > 10"_ns)};
    // The opposite of the starting value, so that the setter has a change to record: the table
    // goes from true to false, the others from false to true.
    const Value onlyInDesigner[] = {Value::ofBool(!designerOnly)};
    shape->performSelectorWithArguments(SEL("setQualifier:"), qualifier);
    shape->performSelectorWithArguments(SEL("setUseQualifierOnlyInLayoutApp:"), onlyInDesigner);
    // An ASSERT, because front() below needs a log that isn't empty.
    ASSERT_EQ((std::vector<std::string> {"setQualifier:", "setUseQualifierOnlyInLayoutApp:"}), undo.selectorNames());
    EXPECT_EQ(shape.get(), undo.messages().front().target.get());
    // The engine filters with the qualifier only while it is not meant for the designer alone.
    EXPECT_EQ(designerOnly, shape->qualifier() != nullptr);

    // The replay runs newest first, so the flag goes back before the qualifier, and the redo
    // messages are logged in that reversed order.
    undo.undoAll();
    EXPECT_FALSE(shape->qualifier());
    EXPECT_EQ((std::vector<std::string> {"setUseQualifierOnlyInLayoutApp:", "setQualifier:"}), undo.selectorNames());
}

INSTANTIATE_TEST_SUITE_P(BoundShapes, QLDataBindingTest,
                         testing::Values(boundShape<QLGraph>("graph", false), boundShape<QLLabels>("labels", false),
                                         boundShape<QLTable>("table", true)),
                         [](const testing::TestParamInfo<BoundShape>& info) { return std::string(info.param.name); });

TEST(QLDataBindingTest, KeepsOnlySortOrderingsAndCopiesTakeTheirOwnArray)
{
    QLDataBinding binding(false);
    Ref<QLSortOrdering> ordering = QLSortOrdering::orderingWithKeyOrdering("amount"_ns, 1);
    // The string is dropped on the way in, which leaves one of the two objects.
    binding.setSortOrderings(NSArray::arrayWithObjects({ordering, "not an ordering"_ns}));
    ASSERT_EQ(1u, binding.sortOrderings()->count());

    QLDataBinding copy(binding);
    copy.sortOrderings()->removeAllObjects();
    EXPECT_EQ(1u, binding.sortOrderings()->count());
    // Null empties the list but leaves an array in place, so callers can go on using the result
    // without a null check.
    binding.setSortOrderings(nullptr);
    EXPECT_EQ(0u, binding.sortOrderings()->count());
}

} // namespace

/*
 * Checks the tree that shapes form: paths and ancestry between shapes, lookup by name, and adding
 * or removing children. A child and its parent must stay in step through each change, a shape may
 * not end up below itself, and removal records its inverse for undo. The list handed out by
 * children() is a snapshot, which later changes to the shape must leave as it was.
 */
#include "engine/model/QLShape.h"

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

TEST(QLShapeChildrenTest, PathsBetweenShapes)
{
    Tree tree;
    // The path climbs to the common ancestor and goes down again, naming that ancestor once.
    EXPECT_EQ((std::vector<std::string> {"a1", "a", "root", "b", "b1"}),
              namesOf(tree.a1->shapeArrayToShape(tree.b1.get()).get()));
    // The same path begun at the other end.
    EXPECT_EQ((std::vector<std::string> {"b1", "b", "root", "a", "a1"}),
              namesOf(tree.a1->shapeArrayFromShape(tree.b1.get()).get()));
    EXPECT_EQ((std::vector<std::string> {"root", "a", "a1"}), namesOf(tree.root->shapeArrayToShape(tree.a1.get()).get()));
    // Without a target the path runs up to the root.
    EXPECT_EQ((std::vector<std::string> {"a1", "a", "root"}), namesOf(tree.a1->shapeArrayToShape(nullptr).get()));
    EXPECT_EQ((std::vector<std::string> {"a1", "a"}), namesOf(tree.a1->shapeArrayToAncestor(tree.a.get()).get()));
    EXPECT_EQ(tree.root.get(), tree.a1->commonAncestorToShape(tree.b1.get()));
    EXPECT_EQ(tree.a.get(), tree.a->commonAncestorToShape(tree.a1.get()));
    // A shape can be the common ancestor of itself and a shape below it, whichever of the two is
    // asked.
    EXPECT_EQ(tree.a.get(), tree.a1->commonAncestorToShape(tree.a.get()));
    EXPECT_EQ(tree.root.get(), &tree.b1->rootShape());
    EXPECT_EQ(2, tree.b1->parentCount());
    // Parents are listed nearest first and leave out the shape itself, so their number matches
    // parentCount().
    EXPECT_EQ((std::vector<std::string> {"b", "root"}), namesOf(tree.b1->parents().get()));
}

TEST(QLShapeChildrenTest, AncestryPredicates)
{
    Tree tree;
    EXPECT_TRUE(tree.root->isDescendant(tree.a1.get()));
    // A shape counts as its own descendant, so callers that want strict descent must rule out
    // equality themselves.
    EXPECT_TRUE(tree.a1->isDescendant(tree.a1.get()));
    EXPECT_FALSE(tree.a1->isDescendant(tree.root.get()));
    EXPECT_FALSE(tree.a->isDescendant(tree.b1.get()));
    EXPECT_FALSE(tree.root->isDescendant(nullptr));
    EXPECT_TRUE(tree.a1->isAncestor(tree.root.get()));
    // Null is treated as lying above the root, while it is not a descendant of anything. This
    // agrees with the path to null, which ends at the root.
    EXPECT_TRUE(tree.a1->isAncestor(nullptr));
    EXPECT_FALSE(tree.a1->isAncestor(tree.b.get()));
}

TEST(QLShapeChildrenTest, ChildWithNamePrefersDirectChildrenThenSearchesDepthFirst)
{
    Ref<QLShape> root = QLShape::shape();
    Ref<QLShape> first = QLShape::shape();
    Ref<QLShape> deep = named(QLShape::shape(), "X");
    Ref<QLShape> direct = named(QLShape::shape(), "X");
    root->addChild(first);
    first->addChild(deep);
    root->addChild(direct);
    // `deep` comes first in a depth-first walk, but the direct children are all looked at before
    // the search goes down.
    EXPECT_EQ(direct, root->childWithName(*NSString::stringWithUTF8String("X")));

    Ref<QLShape> second = QLShape::shape();
    Ref<QLShape> later = named(QLShape::shape(), "Y");
    Ref<QLShape> earlier = named(QLShape::shape(), "Y");
    root->addChild(second);
    second->addChild(later);
    first->addChild(earlier);
    // `earlier` was added last yet is found first, since the search follows the order of the
    // branches and `first` precedes `second`.
    EXPECT_EQ(earlier, root->childWithName(*NSString::stringWithUTF8String("Y")));
    EXPECT_EQ(nullptr, root->childWithName(*NSString::stringWithUTF8String("Z")));
}

TEST(QLShapeChildrenTest, UndoingARemovalAppendsTheChildAtTheEnd)
{
    Ref<QLShape> group = QLShape::shape();
    Ref<QLShape> first = named(QLShape::shape(), "first");
    group->addChild(first);
    group->addChild(named(QLShape::shape(), "second"));
    TestUndoRecorder undo;
    group->removeChild(first);
    EXPECT_EQ(nullptr, first->parent());
    // The inverse of a removal is addChild:, which carries no index. That is why undo puts the
    // child at the end and not back in its old place.
    EXPECT_EQ(std::vector<std::string> {"addChild:"}, undo.selectorNames());
    undo.undoAll();
    EXPECT_EQ((std::vector<std::string> {"second", "first"}), namesOf(group->children().get()));
    EXPECT_EQ(group.get(), first->parent());
    // The insertion recorded its own inverse.
    EXPECT_EQ(std::vector<std::string> {"removeChild:"}, undo.selectorNames());
}

TEST(QLShapeChildrenTest, RemovingAShapeThatIsNotAChildLeavesItsParent)
{
    Tree tree;
    // The parent is left alone because `b1` belongs to `b`; clearing it without a check would
    // leave `b` holding a child with no parent.
    tree.a->removeChild(tree.b1);
    EXPECT_EQ(tree.b.get(), tree.b1->parent());
    EXPECT_EQ(1u, tree.b->childCount());
}

TEST(QLShapeChildrenTest, ChildrenMayNotFormACycle)
{
    Tree tree;
    EXPECT_RAISES(tree.a1->addChild(tree.root), NSInvalidArgumentException);
    // A shape is refused as its own child too, the shortest possible cycle.
    EXPECT_RAISES(tree.a->addChild(tree.a), NSInvalidArgumentException);
    // The list may hold shapes only; a string in it is refused with the same exception.
    EXPECT_RAISES(tree.a->setChildren(NSArray::arrayWithObject(NSString::stringWithUTF8String("text"))),
                  NSInvalidArgumentException);
    // The refused calls must not have changed the list on the way: `a` still has its one child.
    EXPECT_EQ(1u, tree.a->childCount());
}

TEST(QLShapeChildrenTest, AddingBelowTheLastChildStacksFromTheTopEdge)
{
    Ref<QLShape> group = shapeWithFrame(0, 0, 50, 100);
    Ref<QLShape> first = shapeWithFrame(3, 0, 50, 20);
    Ref<QLShape> second = shapeWithFrame(3, 0, 50, -10);
    group->addChildBelowLastChild(first);
    group->addChildBelowLastChild(second);
    // The group is 100 high around its centre, so its top is at 50; a child 20 high touches it
    // with its centre at 40 and ends at 30.
    EXPECT_EQ(40, first->translationY());
    // A flipped height counts by its size: 10 high below 30 puts the centre at 25. The x
    // translation stays at 3.
    EXPECT_EQ(25, second->translationY());
    EXPECT_EQ(3, second->translationX());
}

TEST(QLShapeChildrenTest, ChildrenOfAShapeThatSizesToItsChildrenStretchEverywhere)
{
    Ref<QLShape> group = QLShape::shape();
    // Set before the child is added, as the stretching is applied on insertion.
    group->setSizesToFitChildren(true);
    Ref<QLShape> child = QLShape::shape();
    group->addChild(child);
    EXPECT_TRUE(child->widthStretches());
    EXPECT_TRUE(child->leftMarginStretches());
    EXPECT_TRUE(child->topMarginStretches());
}

TEST(QLShapeChildrenTest, ManyChildrenKeepOrderParentsAndHandedOutSnapshots)
{
    Ref<QLShape> group = QLShape::shape();
    // A plain vector gets the same insertions and serves as the reference for the order.
    std::vector<Ref<QLShape>> expected;
    for (int index = 0; index < 300; ++index) {
        Ref<QLShape> child = named(QLShape::shape(), std::to_string(index));
        // Every third child goes to the front, so insertion in the middle of the list is exercised too.
        NSUInteger at = index % 3 == 0 ? 0 : expected.size();
        group->insertChildAtIndex(child, static_cast<int>(at));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), child);
    }
    // The snapshot and the copy are taken while the list has 300 children, before anything else
    // changes it.
    Ref<NSArray> before = group->children();
    Ref<QLShape> shallowCopy = static_ref_cast<QLShape>(group->copy());

    // Adding while walking a held snapshot neither disturbs the walk nor the snapshot.
    for (QLShape& child : QLShape::shapesIn(*before))
        group->addChild(named(QLShape::shape(), "late " + child.name()->UTF8String()));
    // The loop above added 300 more children to the group while walking this array, which still
    // has its 300.
    ASSERT_EQ(300u, before->count());
    for (NSUInteger index = 0; index < before->count(); ++index)
        EXPECT_EQ(expected[index].get(), before->objectAtIndex(index).get());
    // Compares references: the copy still hands out the very array taken before, so an unchanged
    // list is shared and not duplicated.
    EXPECT_EQ(before, shallowCopy->children());

    ASSERT_EQ(600u, group->childCount());
    for (NSUInteger index = 0; index < group->childCount(); ++index) {
        EXPECT_EQ(group.get(), group->childAtIndex(index).parent());
        if (index < expected.size()) {
            EXPECT_EQ(expected[index].get(), &group->childAtIndex(index));
        }
    }
    // The front of the list is child 297, the last multiple of 3 to go there, so the first late
    // child, at index 300, is "late 297".
    EXPECT_EQ("late " + std::string(expected.front()->name()->UTF8String()),
              std::string(group->childAtIndex(300).name()->UTF8String()));

    // Removes every other one of the first 300, which takes away 150 and leaves 450. The survivors
    // 1, 3, 5 and so on close up to positions 0, 1, 2, hence 2 * index + 1 below.
    for (NSUInteger index = 0; index < expected.size(); index += 2)
        group->removeChild(expected[index]);
    EXPECT_EQ(nullptr, expected[0]->parent());
    EXPECT_EQ(group.get(), expected[1]->parent());
    Ref<NSArray> after = group->children();
    ASSERT_EQ(450u, after->count());
    for (NSUInteger index = 0; index < 150; ++index)
        EXPECT_EQ(expected[2 * index + 1].get(), after->objectAtIndex(index).get());
    // Asking again without a change in between returns the same array.
    EXPECT_EQ(after, group->children());
    // Neither the additions nor the removals have reached the old snapshot or the copy.
    EXPECT_EQ(300u, before->count());
    EXPECT_EQ(300u, shallowCopy->childCount());
}

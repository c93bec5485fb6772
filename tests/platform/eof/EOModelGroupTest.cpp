/*
 * Exercises model groups: finding entities and models, the tie between a model and its single
 * group, relationships that cross models, the delegate asked for missing destinations, and the
 * default group. The tests load fixture models into groups of their own and mostly leave the
 * default group alone; the one that replaces it puts the previous one back. Which models a group
 * holds decides the outcome, since a destination is found only if its model is in the group or the
 * delegate supplies it.
 */
#include "platform/eof/EOModelGroup.h"

#include "tests/platform/eof/EOFTestSupport.h"

namespace {

// A group delegate that finds missing destinations in a model it knows, as the designer's
// model group asks the user for the model file.
class MissingEntityFinder : public NSObject {
    QL_OBJECT(MissingEntityFinder, NSObject)
protected:
    MissingEntityFinder() = default;
    MissingEntityFinder(const MissingEntityFinder&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The method is registered under the selector the group's lookup sends, so the class needs
        // no delegate interface to inherit from.
        record.addMethod(EORelationshipFailedToLookupDestinationSelector, &MissingEntityFinder::entityForRelationship);
    }

    Ref<EOEntity> entityForRelationship(EORelationship* relationship, NSString* name)
    {
        // Noted before the model is checked, so that questions answered with nil are counted too.
        asked.push_back(relationship->name()->UTF8String() + " -> " + name->UTF8String());
        return model ? model->entityNamed(*name) : nullptr;
    }

    // Null until a test sets it; until then each question is answered with nil. The reference also
    // keeps the model alive, as no group holds it.
    Ref<EOModel> model;
    std::vector<std::string> asked;
};

Ref<EOModelGroup> groupOf(const ModelFixture& fixture, std::initializer_list<const char*> names)
{
    auto group = make<EOModelGroup>();
    for (const char* name : names)
        group->addModel(fixture.model(name));
    return group;
}

} // namespace

TEST(EOModelGroupTest, FindsEntitiesAcrossItsModels)
{
    ModelFixture fixture;
    Ref<EOModelGroup> group = groupOf(fixture, {"Movies", "People"});
    EXPECT_EQ("Director", group->entityNamed(*"Director"_ns)->name()->UTF8String());
    EXPECT_EQ("Movies", group->entityNamed(*"Movie"_ns)->model()->name()->UTF8String());
    // Distributor belongs to the Distribution model, which this group was not given, so the lookup
    // answers nil instead of raising.
    EXPECT_FALSE(group->entityNamed(*"Distributor"_ns));
}

TEST(EOModelGroupTest, ModelsEntityNamesByKeyPathIsAnArrayOfArrays)
{
    ModelFixture fixture;
    Ref<EOModelGroup> group = groupOf(fixture, {"Movies", "People"});
    // The key after "models" is asked of each model in turn, and the answers stay separate: two
    // models give two inner arrays, not one flat list of three names.
    auto lists = ref_cast<NSArray>(group->valueForKeyPath(*"models.entityNames"_ns));
    ASSERT_TRUE(lists);
    ASSERT_EQ(2u, lists->count());
    EXPECT_EQ("Studio, Movie", joined(static_cast<NSArray&>(*lists->objectAtIndex(0))));
    EXPECT_EQ("Director", joined(static_cast<NSArray&>(*lists->objectAtIndex(1))));
}

TEST(EOModelGroupTest, ModelWithPathTakesTheFolderOrItsIndexFile)
{
    ModelFixture fixture;
    Ref<EOModelGroup> group = groupOf(fixture, {"Movies"});
    Ref<EOModel> movies = group->modelWithPath(*NSString::stringWithUTF8String(fixture.modelPath("Movies")));
    ASSERT_TRUE(movies);
    // The folder, its index file and the folder with a trailing slash must all lead to the same
    // model object, not to an equal copy.
    EXPECT_EQ(movies, group->modelWithPath(*NSString::stringWithUTF8String(fixture.modelPath("Movies") + "/index.eomodeld")));
    EXPECT_EQ(movies, group->modelWithPath(*NSString::stringWithUTF8String(fixture.modelPath("Movies") + "/")));
    EXPECT_FALSE(group->modelWithPath(*NSString::stringWithUTF8String(fixture.modelPath("People"))));
}

TEST(EOModelGroupTest, AModelBelongsToOneGroup)
{
    ModelFixture fixture;
    Ref<EOModel> movies = fixture.model("Movies");
    auto first = make<EOModelGroup>();
    first->addModel(movies);
    // Adding a model to the group it is already in changes nothing, so the count stays at one.
    first->addModel(movies);
    EXPECT_EQ(1u, first->models()->count());
    EXPECT_EQ(first.get(), movies->modelGroup());
    auto second = make<EOModelGroup>();
    EXPECT_RAISES(second->addModel(movies), NSInvalidArgumentException,
                  "EOModelGroup addModel: the model " + fixture.modelPath("Movies") + " belongs to another group");
    // This was the last reference to the group. The model does not keep its group alive, and its
    // link back is cleared when the group goes, which frees the model for the second group below.
    first = nullptr;
    EXPECT_EQ(nullptr, movies->modelGroup());
    second->addModel(movies);
    EXPECT_EQ(second.get(), movies->modelGroup());
    second->removeModel(*movies);
    EXPECT_EQ(0u, second->models()->count());
    EXPECT_EQ(nullptr, movies->modelGroup());
}

TEST(EOModelGroupTest, RelationshipsLeadIntoOtherModelsOfTheGroup)
{
    ModelFixture fixture;
    Ref<EOModelGroup> group = groupOf(fixture, {"Movies", "People"});
    Ref<EOEntity> movie = group->entityNamed(*"Movie"_ns);
    Ref<EOEntity> director = movie->relationshipNamed(*"director"_ns)->destinationEntity();
    ASSERT_TRUE(director);
    EXPECT_EQ("People", director->model()->name()->UTF8String());
    // The way back ends at the very Movie object the test started from, so both directions resolve
    // through the group and not through copies.
    EXPECT_EQ(movie, director->relationshipNamed(*"movies"_ns)->destinationEntity());
}

TEST(EOModelGroupTest, TheDelegateAnswersForDestinationsNoModelHas)
{
    ModelFixture fixture;
    Ref<EOModelGroup> group = groupOf(fixture, {"Movies"});
    Ref<EORelationship> distributor = group->entityNamed(*"Movie"_ns)->relationshipNamed(*"distributor"_ns);
    // Without a delegate a missing destination is simply nil.
    EXPECT_FALSE(distributor->destinationEntity());

    auto finder = make<MissingEntityFinder>();
    group->setDelegate(finder.get());
    // The delegate is now asked but has no model yet, so the answer is still nil; this makes the
    // first entry in its list.
    EXPECT_FALSE(distributor->destinationEntity());
    finder->model = fixture.model("Distribution");
    Ref<EOEntity> destination = distributor->destinationEntity();
    ASSERT_TRUE(destination);
    EXPECT_EQ("Distributor", destination->name()->UTF8String());
    // Two entries for three lookups: the first came before the delegate was set. The second shows
    // that a nil answer is not remembered, so a delegate can succeed later.
    EXPECT_EQ((std::vector<std::string> {"distributor -> Distributor", "distributor -> Distributor"}), finder->asked);
    // The finder is declared after the group and so destroyed before it; detaching it here keeps
    // the group from being left with a delegate that is gone.
    group->setDelegate(nullptr);
}

TEST(EOModelGroupTest, TheDefaultGroupIsEmptyUntilOneIsSet)
{
    // Held so that the last line can restore it, because the default group is shared with the
    // other tests.
    Ref<EOModelGroup> previous = EOModelGroup::defaultGroup();
    auto group = make<EOModelGroup>();
    EOModelGroup::setDefaultGroup(group);
    EXPECT_EQ(group, EOModelGroup::defaultGroup());
    EOModelGroup::setDefaultGroup(nullptr);
    Ref<EOModelGroup> fresh = EOModelGroup::defaultGroup();
    ASSERT_TRUE(fresh);
    // The local reference still keeps the old group alive, so the new one cannot happen to sit at
    // the same address.
    EXPECT_NE(group, fresh);
    EXPECT_EQ(0u, fresh->models()->count());
    EOModelGroup::setDefaultGroup(previous);
}

/*
 * Checks how a model folder is turned into entities, attributes, relationships and joins, and how
 * problems in it are reported. Most tests call the reader directly, which raises an exception
 * whose reason starts with the path of the offending file or folder; the last goes through
 * EOModel, which logs that reason and answers nil. The failure tests damage the temporary copy of
 * the Movies model and read it again, so the fixture files themselves stay as they are.
 */
#include "platform/eof/EOModelReader.h"

#include "platform/eof/EOJoin.h"
#include "platform/foundation/NSLog.h"
#include "tests/platform/eof/EOFTestSupport.h"

#include <cstring>
#include <filesystem>

namespace {

// Joins property names with single spaces, in array order, so that one comparison covers both
// content and order. The cast is unchecked: the array may hold only EOProperty objects, such as
// attributes and relationships.
std::string names(const NSArray& properties)
{
    std::string text;
    for (const Ref<NSObject>& property : properties)
        text += (text.empty() ? "" : " ") + static_cast<EOProperty&>(*property).name()->UTF8String();
    return text;
}

} // namespace

TEST(EOModelReaderTest, ReadsEntitiesAttributesKeysAndRelationships)
{
    ModelFixture fixture;
    Ref<EOModel> model = ql::EOModelReader::readModel(fixture.modelPath("Movies"));
    EXPECT_EQ("Movies", model->name()->UTF8String());
    EXPECT_EQ(fixture.modelPath("Movies"), model->path()->UTF8String());
    EXPECT_EQ(fixture.databasePath("Movies"), model->databasePath()->UTF8String());
    // The order is that of the index file, where Studio stands before Movie; the error keys
    // further down count on it as well.
    EXPECT_EQ("Studio, Movie", joined(*model->entityNames()));

    Ref<EOEntity> studio = model->entityNamed(*"Studio"_ns);
    ASSERT_TRUE(studio);
    EXPECT_EQ(model.get(), studio->model());
    EXPECT_EQ("STUDIO", studio->externalName()->UTF8String());
    EXPECT_EQ("EOGenericRecord", studio->className()->UTF8String());
    EXPECT_EQ("studioID name budget", names(*studio->attributes()));
    EXPECT_EQ("studioID", names(*studio->primaryKeyAttributes()));
    // The file lists these three itself, so studioID is an attribute and the primary key yet no
    // class property.
    EXPECT_EQ("name budget movies", names(*studio->classProperties()));
    EXPECT_EQ("BUDGET", studio->attributeNamed(*"budget"_ns)->columnName()->UTF8String());
    EXPECT_EQ("NSNumber", studio->attributeNamed(*"budget"_ns)->valueClassName()->UTF8String());

    Ref<EORelationship> movies = studio->relationshipNamed(*"movies"_ns);
    ASSERT_TRUE(movies);
    EXPECT_TRUE(movies->isToMany());
    EXPECT_EQ(studio.get(), movies->entity());
    // The destination is the same object the model hands out by name, not a second reading of the
    // entity.
    EXPECT_EQ(model->entityNamed(*"Movie"_ns), movies->destinationEntity());
    ASSERT_EQ(1u, movies->joins()->count());
    auto& join = static_cast<EOJoin&>(*movies->joins()->objectAtIndex(0));
    EXPECT_EQ("studioID", join.sourceAttributeName()->UTF8String());
    EXPECT_EQ("studioID", join.destinationAttributeName()->UTF8String());

    Ref<EOEntity> movie = model->entityNamed(*"Movie"_ns);
    EXPECT_FALSE(movie->relationshipNamed(*"studio"_ns)->isToMany());
    // An attribute may leave out its value class, and the reader then keeps nil instead of
    // choosing a default.
    EXPECT_FALSE(movie->attributeNamed(*"rating"_ns)->valueClassName());
    // Without a list of class properties, every attribute and relationship is one.
    EXPECT_EQ("movieID studioID directorID distributorID title year released rating studio director distributor",
              names(*movie->classProperties()));
    // Movie has a relationship to a director, but the entity is in the People model; reading
    // Movies neither loads it nor fails over it.
    EXPECT_FALSE(model->entityNamed(*"Director"_ns));
}

TEST(EOModelReaderTest, TheIndexFileStandsForItsFolder)
{
    ModelFixture fixture;
    Ref<EOModel> model = ql::EOModelReader::readModel(fixture.modelPath("People") + "/index.eomodeld");
    // The model's path is the folder even though the index file was passed in, so both ways of
    // naming a model give the same path.
    EXPECT_EQ(fixture.modelPath("People"), model->path()->UTF8String());
    EXPECT_EQ("Director", joined(*model->entityNames()));
}

TEST(EOModelReaderTest, PropertiesLoseTheirOwnersWhenTheModelGoes)
{
    ModelFixture fixture;
    Ref<EOModel> model = fixture.model("Movies");
    Ref<EOEntity> movie = model->entityNamed(*"Movie"_ns);
    Ref<EORelationship> studio = movie->relationshipNamed(*"studio"_ns);
    // Drops the only strong reference to the model. The entity and the relationship held above
    // survive, but they do not keep their owner alive.
    model = nullptr;
    EXPECT_EQ(nullptr, movie->model());
    // With the model gone there is nowhere left to look the destination up, so the answer is nil
    // and not a stale entity.
    EXPECT_FALSE(studio->destinationEntity());
    // The same rule one level down: the relationship is still held here, but its entity goes and
    // the link back to it becomes null.
    movie = nullptr;
    EXPECT_EQ(nullptr, studio->entity());
}

TEST(EOModelReaderTest, BrokenModelsNameTheFileAndTheKey)
{
    // Each row changes one text of one file of the Movies model.
    struct Row {
        const char* file;
        // Must occur in the file exactly as written, spaces included; only the first occurrence is
        // replaced.
        const char* from;
        const char* to;
        const char* reason; // after "<model folder>/"
    };
    // Positions in the keys count from 0. In the third row the index lists Movie twice:
    // entities[0] is accepted and entities[1] is blamed as the repeat. Renaming the entry to
    // Studios leaves a valid index, so the complaint moves on to the file that entry now calls
    // for, Studios.plist. Attributes and relationships share one set of names, which is why a
    // relationship called "name" clashes with the attribute. An empty joins list is reported like
    // an absent one.
    const Row rows[] = {
        {"index.eomodeld", "entities =", "entitles =", "index.eomodeld: key \"entities\": missing"},
        {"index.eomodeld", "{ name = Studio; }", "{ name = \"../Studio\"; }",
         "index.eomodeld: key \"entities[0].name\": \"../Studio\" is not a name (a letter, \"_\" or \"$\", then also digits)"},
        {"index.eomodeld", "{ name = Studio; }, ", "{ name = Movie; }, ",
         "index.eomodeld: key \"entities[1].name\": a second entity named Movie"},
        {"index.eomodeld", "{ name = Studio; }", "Studio", "index.eomodeld: key \"entities[0]\": must be a dictionary"},
        {"index.eomodeld", "adaptorName = SQLite", "adaptorName = Oracle",
         "index.eomodeld: key \"adaptorName\": \"Oracle\" is not an adaptor this program has (only SQLite)"},
        {"index.eomodeld", "databaseFile = Movies.sqlite", "databaseFile = \"../Movies.sqlite\"",
         "index.eomodeld: key \"connectionDictionary.databaseFile\": \"../Movies.sqlite\" is not a plain file name inside the model folder"},
        {"index.eomodeld", "{ name = Studio; }", "{ name = Studios; }", "Studios.plist: the file does not exist"},
        {"Studio.plist", "name = Studio;", "name = Studios;",
         "Studio.plist: key \"name\": \"Studios\" differs from the name in index.eomodeld, \"Studio\""},
        {"Studio.plist", "externalName = STUDIO;", "", "Studio.plist: key \"externalName\": missing"},
        {"Studio.plist", "columnName = NAME; ", "", "Studio.plist: key \"attributes[1].columnName\": missing"},
        {"Studio.plist", "columnName = BUDGET; valueClassName = NSNumber",
         "columnName = BUDGET; valueClassName = NSInteger",
         "Studio.plist: key \"attributes[2].valueClassName\": \"NSInteger\" is not one of NSString, NSNumber, NSDate and NSData"},
        {"Studio.plist", "( studioID )", "( studio )",
         "Studio.plist: key \"primaryKeyAttributes[0]\": the entity has no attribute named studio"},
        {"Studio.plist", "( name, budget, movies )", "( name, budget, films )",
         "Studio.plist: key \"classProperties[2]\": the entity has no attribute or relationship named films"},
        {"Studio.plist", "{ sourceAttribute = studioID;", "{ sourceAttribute = studio;",
         "Studio.plist: key \"relationships[0].joins[0].sourceAttribute\": the entity has no attribute named studio"},
        {"Studio.plist", "isToMany = Y", "isToMany = maybe",
         "Studio.plist: key \"relationships[0].isToMany\": \"maybe\" is not Y or N"},
        {"Studio.plist", "{ name = movies;", "{ name = name;",
         "Studio.plist: key \"relationships[0].name\": a second attribute or relationship named name"},
        {"Studio.plist", "joins = ( { sourceAttribute = studioID; destinationAttribute = studioID; } )", "joins = ()",
         "Studio.plist: key \"relationships[0].joins\": missing"},
        {"Movie.plist", "destination = Studio;", "destination = 42;",
         "Movie.plist: key \"relationships[0].destination\": \"42\" is not a name (a letter, \"_\" or \"$\", then also digits)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + ": " + row.to);
        // A new copy for each row, so that one row's damage cannot show up in the next row's
        // message.
        ModelFixture fixture;
        std::string folder = fixture.modelPath("Movies");
        std::string path = folder + "/" + row.file;
        std::string text = fileContents(path);
        std::size_t at = text.find(row.from);
        // Catches a row whose text is no longer in the fixture; without it, replace would be given
        // a position past the end of the text and throw.
        ASSERT_NE(std::string::npos, at);
        writeFile(path, text.replace(at, std::strlen(row.from), row.to));
        // The whole reason is compared, from the path to the last word, so a change of wording in
        // the reader needs the same change in the rows.
        EXPECT_RAISES(ql::EOModelReader::readModel(folder), NSGenericException, folder + "/" + row.reason);
    }
}

TEST(EOModelReaderTest, SyntaxErrorsNameTheFileAndTheLine)
{
    ModelFixture fixture;
    std::string path = fixture.modelPath("Movies") + "/Movie.plist";
    writeFile(path, "{\n    name = Movie;\n    externalName = ;\n}\n");
    // Caught by hand because only parts of the reason are checked: the path at its start and the
    // line number somewhere after it.
    try {
        ql::EOModelReader::readModel(fixture.modelPath("Movies"));
        FAIL() << "nothing raised";
    } catch (const NSException& exception) {
        // Position 0 means that the reason begins with the path; finding it further in would not
        // do.
        EXPECT_EQ(0u, exception.reason().find(path + ": "));
        EXPECT_NE(std::string::npos, exception.reason().find("line 3")) << exception.reason();
    }
}

TEST(EOModelReaderTest, MissingOrOddFoldersAndFilesAreNamed)
{
    ModelFixture fixture;
    std::string folder = fixture.modelPath("Movies");
    EXPECT_RAISES(ql::EOModelReader::readModel(folder + "x"), NSGenericException, folder + "x: no model folder there");
    // A file inside the folder does not stand for the folder unless it is the index file.
    EXPECT_RAISES(ql::EOModelReader::readModel(folder + "/Movie.plist"), NSGenericException,
                  folder + "/Movie.plist: not a model folder");
    // The file has to go first, since a directory cannot be created under a name that is taken.
    // The entity's file then exists but cannot be read as one.
    std::filesystem::remove(folder + "/Movie.plist");
    std::filesystem::create_directory(folder + "/Movie.plist");
    EXPECT_RAISES(ql::EOModelReader::readModel(folder), NSGenericException, folder + "/Movie.plist: not a regular file");
    // The directory in place of Movie.plist is still there, yet the index is what gets reported:
    // it is read before the entity files. Parentheses make a list, so the text is well formed but
    // of the wrong kind.
    writeFile(folder + "/index.eomodeld", "(Studio, Movie)");
    EXPECT_RAISES(ql::EOModelReader::readModel(folder), NSGenericException,
                  folder + "/index.eomodeld: the file does not hold a dictionary");
}

TEST(EOModelReaderTest, ModelWithContentsOfFileLogsTheProblemAndAnswersNil)
{
    ModelFixture fixture;
    std::string folder = fixture.modelPath("Movies");
    std::filesystem::remove(folder + "/index.eomodeld");
    // Has to exist before the call below, so that the line logged there is captured.
    NSLogCapture log;
    EXPECT_FALSE(EOModel::modelWithContentsOfFile(*NSString::stringWithUTF8String(folder)));
    // Exactly one line is expected, with the reader's reason and nothing added to it.
    EXPECT_EQ(std::vector<std::string> {folder + "/index.eomodeld: the file does not exist"}, log.lines());
}

// Fuzz target of the qualifier parser: any text either raises NSException or gives a qualifier
// whose text form reads back as the same tree; the qualifier then evaluates against sample data
// and turns into SQL against a small model without failing in any other way.
#include "platform/eof/EOModelReader.h"
#include "platform/eof/EOQualifier.h"
#include "platform/eof/EOSQLExpression.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Studio and Movie refer to each other, to-many through "movies" and to-one through "studio", so a
// key path can cross the joins either way and come back, as in movies.studio.name. The attribute
// studioID is column ID in STUDIO but STUDIO_ID in MOVIE, so the two sides of a join have
// different column names.
Ref<EOModel> sampleModel()
{
    static const std::map<std::string, std::string> files = {
        {"index.eomodeld", "{ entities = ({ name = Studio; }, { name = Movie; }); }"},
        {"Studio.plist", "{ name = Studio; externalName = STUDIO; primaryKeyAttributes = (studioID);"
                         " attributes = ({ name = studioID; columnName = ID; }, { name = name; columnName = NAME; });"
                         " relationships = ({ name = movies; destination = Movie; isToMany = Y;"
                         " joins = ({ sourceAttribute = studioID; destinationAttribute = studioID; }); }); }"},
        {"Movie.plist", "{ name = Movie; externalName = MOVIE; primaryKeyAttributes = (movieID);"
                        " attributes = ({ name = movieID; columnName = ID; }, { name = studioID; columnName = STUDIO_ID; },"
                        " { name = title; columnName = TITLE; }, { name = year; columnName = YEAR; });"
                        " relationships = ({ name = studio; destination = Studio;"
                        " joins = ({ sourceAttribute = studioID; destinationAttribute = studioID; }); }); }"},
    };
    // The lambda needs no capture because the file table is static. A name missing from the table
    // gives an empty optional. The model is read on the first call only.
    static Ref<EOModel> model = ql::EOModelReader::readModel("Sample.eomodeld", [](const std::string& name) {
        auto found = files.find(name);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
    return model;
}

// The keys match the Studio entity of the sample model, so one qualifier, such as a test on
// movies.year, has data to evaluate against as well as columns to become SQL.
Ref<NSObject> sampleObject()
{
    auto movie = [](const char* title, int year) {
        return NSDictionary::dictionaryWithKeysAndObjects(
            {{"title"_ns, NSString::stringWithUTF8String(title)}, {"year"_ns, NSNumber::numberWithInt(year)}});
    };
    static Ref<NSObject> object = NSDictionary::dictionaryWithKeysAndObjects(
        {{"name"_ns, "Lumen"_ns}, {"movies"_ns, NSArray::arrayWithObjects({movie("Dawn", 1999), movie("Dusk", 2004)})}});
    return object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ref<NSString> format = NSString::stringWithUTF8String(std::string_view(reinterpret_cast<const char*>(data), size));
    Ref<EOQualifier> qualifier;
    try {
        qualifier = EOQualifier::qualifierWithQualifierFormat(*format);
    } catch (const NSException&) {
        return 0;
    }
    // The written form has to be stable: the first text is parsed and written again, and the two
    // texts must be equal. Comparing texts stands in for comparing the trees.
    Ref<NSString> text = qualifier->description();
    try {
        Ref<NSString> again = EOQualifier::qualifierWithQualifierFormat(*text)->description();
        if (!again->isEqualToString(text.get())) {
            std::fprintf(stderr, "text form changed:\n%s\n%s\n", text->UTF8String().c_str(), again->UTF8String().c_str());
            // Aborting makes the fuzzer record the input as a failure, while returning would count
            // it as handled.
            std::abort();
        }
    } catch (const NSException& exception) {
        // The text form adds parentheses, so a qualifier at the nesting limit may not read back.
        if (exception.reason().find("nested deeper") == std::string::npos) {
            std::fprintf(stderr, "text form does not read back: %s\n", exception.reason().c_str());
            std::abort();
        }
    }
    // Evaluation has its own try block, so a qualifier that raises against the sample data still
    // goes on to the SQL step.
    try {
        qualifier->evaluateWithObject(sampleObject().get());
    } catch (const NSException&) {
    }
    for (const Ref<NSObject>& entity : *sampleModel()->entities()) {
        // The block is inside the loop so that a qualifier that raises for one entity is still
        // tried on the other. Each round also starts with a new expression, so nothing is left
        // over from the entity before.
        try {
            auto expression = make<EOSQLExpression>(static_ref_cast<EOEntity>(entity));
            expression->prepareSelectExpressionWithQualifier(qualifier.get());
        } catch (const NSException&) {
        }
    }
    return 0;
}

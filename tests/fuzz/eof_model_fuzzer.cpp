// Fuzz target of the model reader: the input is the model's files separated by form feeds, the
// first read as "index.eomodeld" and the others handed out in the order the reader asks for
// files. Any input either raises NSException or gives a model whose entities turn into SQL.
#include "platform/eof/EOKeyValueQualifier.h"
#include "platform/eof/EOModelReader.h"
#include "platform/eof/EOSQLExpression.h"
#include "platform/foundation/NSException.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> sections(std::string_view input)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = input.find('\f', start);
        parts.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// A query for every attribute, and one through every relationship to each destination attribute.
void translate(const EOEntity& entity)
{
    auto expression = make<EOSQLExpression>(Ref<EOEntity>(const_cast<EOEntity*>(&entity)));
    expression->prepareSelectExpressionWithQualifier(nullptr);
    for (const Ref<NSObject>& object : *entity.relationships()) {
        auto& relationship = static_cast<const EORelationship&>(*object);
        Ref<EOEntity> destination = relationship.destinationEntity();
        if (!destination)
            continue;
        for (const Ref<NSObject>& attribute : *destination->attributes()) {
            Ref<NSString> key = relationship.name()->stringByAppendingFormat(".%@", static_cast<EOAttribute&>(*attribute).name());
            auto qualifier = make<EOKeyValueQualifier>(key, EOQualifierOperator::Like, "a*"_ns);
            try {
                expression->prepareSelectExpressionWithQualifier(qualifier.get());
            } catch (const NSException&) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> files = sections(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t next = 1;
    Ref<EOModel> model;
    try {
        model = ql::EOModelReader::readModel("Fuzz.eomodeld", [&](const std::string& name) -> std::optional<std::string> {
            if (name == "index.eomodeld")
                return files[0];
            if (next < files.size())
                return files[next++];
            return std::nullopt;
        });
    } catch (const NSException&) {
        return 0;
    }
    for (const Ref<NSObject>& entity : *model->entities())
        translate(static_cast<const EOEntity&>(*entity));
    return 0;
}

/*
 * Builds qualifiers from format text, through C++ or the registered class method, and turns them
 * back into text. Reading is left to EOQualifierParser; writing goes through appendFormatText,
 * which the concrete qualifiers implement.
 */
#include "platform/eof/EOQualifier.h"

#include "platform/eof/EOQualifierParser.h"
#include "platform/foundation/NSException.h"

EOQualifier::EOQualifier() = default;

EOQualifier::~EOQualifier() = default;

void EOQualifier::setUpClass(Class& record)
{
    record.addClassMethod(SEL("qualifierWithQualifierFormat:"), [](std::span<const Value> arguments) {
        if (arguments.size() != 1)
            NSException::raise(NSInvalidArgumentException, "+[EOQualifier qualifierWithQualifierFormat:] takes one argument");
        // The cast gives null for nil as well as for an object of another class, so both raise the
        // same exception.
        auto* format = dynamic_cast<const NSString*>(arguments[0].objectValue().get());
        if (!format)
            NSException::raise(NSInvalidArgumentException, "+[EOQualifier qualifierWithQualifierFormat:]: the format is not a string");
        return Value::ofObject(qualifierWithQualifierFormat(*format));
    });
}

Ref<EOQualifier> EOQualifier::qualifierWithQualifierFormat(const NSString& format)
{
    return ql::EOQualifierParser::parse(format);
}

// The spellings are ones the parser reads, which lets written text be parsed again. The "?" after
// the switch is reached only by a value outside the enumeration.
const char* EOQualifier::stringForOperator(EOQualifierOperator qualifierOperator)
{
    switch (qualifierOperator) {
    case EOQualifierOperator::Equal: return "=";
    case EOQualifierOperator::NotEqual: return "<>";
    case EOQualifierOperator::LessThan: return "<";
    case EOQualifierOperator::LessThanOrEqualTo: return "<=";
    case EOQualifierOperator::GreaterThan: return ">";
    case EOQualifierOperator::GreaterThanOrEqualTo: return ">=";
    case EOQualifierOperator::Like: return "like";
    case EOQualifierOperator::CaseInsensitiveLike: return "caseInsensitiveLike";
    }
    return "?";
}

Ref<NSString> EOQualifier::description() const
{
    std::string text;
    // Nested qualifiers append to this one string, so no text is built for them separately.
    appendFormatText(text);
    return NSString::stringWithUTF8String(text);
}

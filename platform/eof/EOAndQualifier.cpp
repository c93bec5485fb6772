/*
 * Combines qualifiers by logical and, both when testing an object in memory and when writing the
 * condition as text, by asking each member in list order.
 */
#include "platform/eof/EOAndQualifier.h"

EOAndQualifier::EOAndQualifier(Ref<NSArray> qualifiers)
    : _qualifiers(std::move(qualifiers))
{
}

EOAndQualifier::~EOAndQualifier() = default;

bool EOAndQualifier::evaluateWithObject(const NSObject* object) const
{
    // Stops at the first failure; an empty list is satisfied.
    for (const Ref<NSObject>& qualifier : *_qualifiers)
        if (!static_cast<const EOQualifier*>(qualifier.get())->evaluateWithObject(object))
            return false;
    return true;
}

void EOAndQualifier::appendFormatText(std::string& text) const
{
    text += '(';
    // Empty before the first member only, so two members give "(A and B)" and none gives "()".
    const char* separator = "";
    for (const Ref<NSObject>& qualifier : *_qualifiers) {
        text += separator;
        static_cast<const EOQualifier*>(qualifier.get())->appendFormatText(text);
        separator = " and ";
    }
    text += ')';
}

/*
 * Tests the listed qualifiers in order and stops at the first that holds, so an empty list is
 * never satisfied.
 */
#include "platform/eof/EOOrQualifier.h"

EOOrQualifier::EOOrQualifier(Ref<NSArray> qualifiers)
    : _qualifiers(std::move(qualifiers))
{
}

EOOrQualifier::~EOOrQualifier() = default;

bool EOOrQualifier::evaluateWithObject(const NSObject* object) const
{
    // The cast is unchecked, so the array must hold nothing but EOQualifier objects.
    for (const Ref<NSObject>& qualifier : *_qualifiers)
        if (static_cast<const EOQualifier*>(qualifier.get())->evaluateWithObject(object))
            return true;
    return false;
}

void EOOrQualifier::appendFormatText(std::string& text) const
{
    text += '(';
    // Empty before the first term only, so two terms a and b give "(a or b)".
    const char* separator = "";
    for (const Ref<NSObject>& qualifier : *_qualifiers) {
        text += separator;
        static_cast<const EOQualifier*>(qualifier.get())->appendFormatText(text);
        separator = " or ";
    }
    text += ')';
}

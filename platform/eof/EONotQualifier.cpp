/*
 * Negates one wrapped qualifier, both when an object is tested and when the qualifier is written
 * as format text.
 */
#include "platform/eof/EONotQualifier.h"

EONotQualifier::EONotQualifier(Ref<EOQualifier> qualifier)
    : _qualifier(std::move(qualifier))
{
}

EONotQualifier::~EONotQualifier() = default;

bool EONotQualifier::evaluateWithObject(const NSObject* object) const
{
    return !_qualifier->evaluateWithObject(object);
}

void EONotQualifier::appendFormatText(std::string& text) const
{
    text += "not ";
    _qualifier->appendFormatText(text);
}

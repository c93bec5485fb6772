/*
 * Remembers a variable's old value, or its absence, before changing it, and restores that on
 * destruction.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <ctime>

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value)
    : _name(std::move(name))
{
    if (const char* previous = std::getenv(_name.c_str()))
        _previous = previous;
    if (value)
        setenv(_name.c_str(), value, 1);
    else
        unsetenv(_name.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (_previous)
        setenv(_name.c_str(), _previous->c_str(), 1);
    else
        unsetenv(_name.c_str());
}

ScopedTimeZone::ScopedTimeZone(const char* zone)
{
    _zone.emplace("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // The old TZ must be back before tzset reads it, so the reset cannot wait for member
    // destruction.
    _zone.reset();
    tzset();
}

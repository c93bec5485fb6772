#include "engine/html/HTMLStyleSheet.h"

#include <cmath>
#include <cstdio>

namespace ql::html {

HTMLStyleSheet& HTMLStyleSheet::current()
{
    // Single-threaded by design, like the whole report run.
    static HTMLStyleSheet sheet;
    return sheet;
}

void HTMLStyleSheet::reset()
{
    _classes = {};
    _rules.clear();
}

const std::string& HTMLStyleSheet::classForDeclarations(const std::string& declarations)
{
    auto [entry, added] = _classes.try_emplace(declarations);
    if (added) {
        entry->second = "k" + std::to_string(_classes.size());
        _rules += "." + entry->second + "{" + declarations + "}\n";
    }
    return entry->second;
}

std::string HTMLStyleSheet::rules() const
{
    return _rules;
}

std::string HTMLNumber(double number)
{
    if (!std::isfinite(number) || std::fabs(number) > 1e9)
        return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", number);
    std::string written = text;
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.')
        written.pop_back();
    return written == "-0" ? "0" : written;
}

std::string HTMLPoints(double points)
{
    return HTMLNumber(points) + "pt";
}

} // namespace ql::html

/*
 * Collects the CSS rules of one document in a process-wide sheet and formats the numbers and
 * lengths they use. Class names are handed out while boxes are written, so the rules are complete
 * only after the last box. Keyed classes go through the declarations map too, so equal
 * declarations share one name.
 */
#include "engine/html/HTMLStyleSheet.h"

#include <cmath>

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
    _keyedClasses = {};
    _rules.clear();
}

const std::string& HTMLStyleSheet::classForDeclarations(const std::string& declarations)
{
    auto [entry, added] = _classes.try_emplace(declarations);
    if (added) {
        // The size already counts the new entry, so names start at "k1"; they stay unique because
        // entries leave only in reset.
        entry->second = 'k' + std::to_string(_classes.size());
        _rules += '.';
        _rules += entry->second;
        _rules += '{';
        _rules += declarations;
        _rules += "}\n";
    }
    return entry->second;
}

const std::string& HTMLStyleSheet::classForKey(const std::string& key, const std::function<std::string()>& declarations)
{
    auto [entry, added] = _keyedClasses.try_emplace(key);
    if (added) {
        // The callback must not call classForKey itself: an insertion there can rehash the map and
        // invalidate entry.
        std::string made = declarations();
        if (!made.empty())
            entry->second = classForDeclarations(made);
    }
    return entry->second;
}

std::string HTMLStyleSheet::rules() const
{
    return _rules;
}

std::string HTMLNumber(double number)
{
    // The bound also keeps the number times 100 within a long long.
    if (!std::isfinite(number) || std::fabs(number) > 1e9)
        return "0";
    // In hundredths, written without a formatting call: a report writes hundreds of thousands.
    long long hundredths = std::llround(number * 100);
    std::string written = hundredths < 0 ? "-" : "";
    unsigned long long magnitude = static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths);
    written += std::to_string(magnitude / 100);
    unsigned long long fraction = magnitude % 100;
    if (fraction != 0) {
        written += '.';
        // 7.05 is 705 hundredths, so fraction 5 gives ".05"; 7.5 has fraction 50 and gives ".5".
        written += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            written += static_cast<char>('0' + fraction % 10);
    }
    return written;
}

std::string HTMLPoints(double points)
{
    return HTMLNumber(points) + "pt";
}

} // namespace ql::html

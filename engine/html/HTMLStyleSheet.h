// HTMLStyleSheet: the classes of one HTML document. Boxes of a report repeat a few sets of
// declarations (the same font, size and place in every row of a table), so each set becomes a
// class written once in the document's head, and the boxes name it. Lengths are points, so a
// page prints at the report's own size.
#pragma once


#include <functional>
#include <string>
#include <unordered_map>

namespace ql::html {

class HTMLStyleSheet {
public:
    // The sheet of the document being written; emptied when a document starts.
    static HTMLStyleSheet& current();

    void reset();
    // The name of the class holding these declarations ("k" and a number), made on first use.
    const std::string& classForDeclarations(const std::string& declarations);
    // The class of something many boxes show (a picture), known by the caller's key: its
    // declarations are made the first time only. Empty declarations make no class (empty name).
    const std::string& classForKey(const std::string& key, const std::function<std::string()>& declarations);
    // The rules of every class made, one a line.
    std::string rules() const;

private:
    std::unordered_map<std::string, std::string> _classes;
    std::unordered_map<std::string, std::string> _keyedClasses;
    std::string _rules;
};

// A length in points: at most two decimals, without trailing zeros ("12pt", "7.25pt").
std::string HTMLPoints(double points);
// The number alone, as HTMLPoints writes it.
std::string HTMLNumber(double number);

} // namespace ql::html

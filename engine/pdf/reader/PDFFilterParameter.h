// PDFFilterParameter: one entry of a stream's DecodeParms as the stream filters take it. It
// names nothing of the object runtime, so that the Poppler adapter can include it.
#pragma once


#include <string>
#include <variant>

namespace ql {

// An integer, a real, a boolean or a name (without its slash).
struct PDFFilterParameter {
    using Value = std::variant<long long, double, bool, std::string>;
    std::string key;
    Value value;
};

} // namespace ql

// NSLog: the process's log of recoverable problems. Lines go to standard error unless a sink
// is installed (tests capture it with NSLogCapture).
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/Format.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

QL_EXPORT void NSLogText(std::string_view text);

template <class... Arguments>
void NSLog(std::string_view format, const Arguments&... arguments)
{
    NSLogText(formatText(format, arguments...));
}

using NSLogSink = std::function<void(const std::string& line)>;
// Installs a sink and answers the previous one; an empty sink restores standard error.
QL_EXPORT NSLogSink NSLogSetSink(NSLogSink sink);

// Collects every line logged while it lives.
class QL_EXPORT NSLogCapture {
public:
    NSLogCapture();
    ~NSLogCapture();
    NSLogCapture(const NSLogCapture&) = delete;
    NSLogCapture& operator=(const NSLogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    std::string text() const;
    bool contains(std::string_view fragment) const;

private:
    std::vector<std::string> _lines;
    NSLogSink _previous;
};

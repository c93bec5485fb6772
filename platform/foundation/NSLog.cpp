#include "platform/foundation/NSLog.h"

#include <cstdio>

namespace {

// The installed sink; single-threaded by design.
NSLogSink& currentSink()
{
    static NSLogSink sink;
    return sink;
}

} // namespace

void NSLogText(std::string_view text)
{
    std::string line(text);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

NSLogSink NSLogSetSink(NSLogSink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

NSLogCapture::NSLogCapture()
{
    _previous = NSLogSetSink([this](const std::string& line) { _lines.push_back(line); });
}

NSLogCapture::~NSLogCapture()
{
    NSLogSetSink(std::move(_previous));
}

std::string NSLogCapture::text() const
{
    std::string all;
    for (const std::string& line : _lines)
        all += line + "\n";
    return all;
}

bool NSLogCapture::contains(std::string_view fragment) const
{
    for (const std::string& line : _lines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

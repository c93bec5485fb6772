#include "platform/foundation/NSLog.h"

#include <cstdio>

namespace {

// The installed sink; single-threaded by design.
NSLogSink& currentSink()
{
    static NSLogSink sink;
    return sink;
}

// The line as it is shown: a NUL from the data would end it early for every reader of C
// strings, so it is written as the two characters "\0".
std::string lineOf(std::string_view text)
{
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\0')
            line += "\\0";
        else
            line += c;
    }
    return line;
}

} // namespace

void NSLogText(std::string_view text)
{
    std::string line = lineOf(text);
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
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

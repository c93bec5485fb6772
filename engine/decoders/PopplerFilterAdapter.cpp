/*
 * Decodes bytes in memory with one of Poppler's stream filters. The filter name and parameters
 * become a stream dictionary, a memory stream wraps itself in the filter that dictionary names,
 * and the result is pulled out in chunks until the end or the caller's limit. The message sink is
 * a process-wide variable replaced by each call, so calls must not overlap.
 */
#include "engine/pdf/reader/PopplerFilterAdapter.h"

// Poppler's Stream.h needs Object.h first.
#include <Object.h>
#include <Stream.h>
#include <Dict.h>
#include <Error.h>

#include <climits>
#include <memory>

namespace ql {

namespace {

constexpr int s_chunkLength = 4096;

// Poppler keeps one error callback for the process; single-threaded by design, like the engine.
PopplerMessageSink g_messageSink = nullptr;

void forwardPopplerMessage(ErrorCategory, Goffset, const char* message)
{
    // A null sink drops the message.
    if (g_messageSink)
        g_messageSink(message);
}

Object popplerValue(const PDFFilterParameter::Value& value)
{
    if (const long long* integer = std::get_if<long long>(&value)) {
        // Poppler keeps int and 64-bit integers as different object types and its isInt() accepts
        // only the first, so a value such as 12 has to go in as an int.
        if (*integer >= INT_MIN && *integer <= INT_MAX)
            return Object(static_cast<int>(*integer));
        return Object(*integer);
    }
    if (const double* real = std::get_if<double>(&value))
        return Object(*real);
    if (const bool* boolean = std::get_if<bool>(&value))
        return Object(*boolean);
    // Text parameters become PDF names, not PDF strings.
    return Object(objName, std::get<std::string>(value).c_str());
}

Object filterDictionary(std::string_view filterName, std::span<const PDFFilterParameter> parameters)
{
    Object dictionary(new Dict(static_cast<XRef*>(nullptr)));
    dictionary.dictAdd("Filter", Object(objName, std::string(filterName).c_str()));
    if (parameters.empty())
        return dictionary;
    Object decodeParameters(new Dict(static_cast<XRef*>(nullptr)));
    for (const PDFFilterParameter& parameter : parameters)
        decodeParameters.dictAdd(parameter.key.c_str(), popplerValue(parameter.value));
    dictionary.dictAdd("DecodeParms", std::move(decodeParameters));
    return dictionary;
}

struct StreamDeleter {
    void operator()(Stream* stream) const { delete stream; }
};

bool decompressPDFStream(Stream& stream, std::size_t maxLength, std::string& decoded)
{
    unsigned char chunk[s_chunkLength];
    stream.reset();
    int count;
    while ((count = stream.doGetChars(s_chunkLength, chunk)) > 0) {
        // Tested before appending, so decoded never grows past maxLength. With a limit of 5000 and
        // two full chunks, the second would make 8192: the result is false and the first 4096
        // bytes stay in decoded.
        if (decoded.size() + static_cast<std::size_t>(count) > maxLength)
            return false;
        decoded.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

bool QLDecodeWithPopplerFilter(std::string_view bytes, std::string_view filterName,
                               std::span<const PDFFilterParameter> parameters, std::size_t maxLength,
                               std::string& decoded, PopplerMessageSink messageSink)
{
    g_messageSink = messageSink;
    setErrorCallback(forwardPopplerMessage);
    Object dictionary = filterDictionary(filterName, parameters);
    // The memory stream reads the caller's bytes in place; the filter made over it owns it.
    auto* source = new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
    std::unique_ptr<Stream, StreamDeleter> filter(source->addFilters(dictionary.getDict()));
    // Old content would otherwise count against maxLength.
    decoded.clear();
    return decompressPDFStream(*filter, maxLength, decoded);
}

} // namespace ql

/*
 * Decodes PDF stream data through one named filter, with a limit on the output size.
 * decodeFilterWithinLength looks the name up in a fixed table, which also says whether the bytes
 * go to LZWStream or to Poppler's filters, loaded on demand. Both paths check the predictor before
 * decoding and report output over the limit as an empty optional. That becomes nil in
 * decodeFilterWithinLength and an exception in decodeFilter; unknown filters and bad parameters
 * raise in both.
 */
#include "engine/pdf/reader/NSData+PDFDecompressors.h"

#include "engine/foundation/DecoderModule.h"
#include "engine/pdf/reader/LZWStream.h"
#include "engine/pdf/reader/PopplerFilterAdapter.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <array>
#include <optional>
#include <utility>

namespace ql {

namespace {

enum class Decoder { Poppler, LZW };

// The abbreviation serves only for lookup; Poppler is handed the full name, so "/Fl" arrives there
// as "FlateDecode".
struct FilterName {
    std::string_view name;
    std::string_view abbreviation;
    Decoder decoder;
};

// The general-purpose filters (PDF 1.7 reference, table 6). Image filters never reach us:
// images are copied with their encoded data.
constexpr std::array<FilterName, 5> s_filters{{
    {"FlateDecode", "Fl", Decoder::Poppler},
    {"ASCIIHexDecode", "AHx", Decoder::Poppler},
    {"ASCII85Decode", "A85", Decoder::Poppler},
    {"RunLengthDecode", "RL", Decoder::Poppler},
    {"LZWDecode", "LZW", Decoder::LZW},
}};

const FilterName* findFilter(std::string_view name)
{
    for (const FilterName& filter : s_filters) {
        if (name == filter.name || name == filter.abbreviation)
            return &filter;
    }
    return nullptr;
}

std::optional<long long> integerParameter(std::span<const PDFFilterParameter> parameters, std::string_view key)
{
    for (const PDFFilterParameter& parameter : parameters) {
        if (parameter.key != key)
            continue;
        // An entry of another type, such as a real, is passed over and the search goes on; callers
        // then supply the default.
        if (const long long* value = std::get_if<long long>(&parameter.value))
            return *value;
    }
    return std::nullopt;
}

// Poppler allocates one predictor row of Columns x Colors x BitsPerComponent bits with gmalloc,
// which aborts the process when it fails: rows are kept to a size no real stream needs.
void checkPredictorParameters(std::span<const PDFFilterParameter> parameters)
{
    constexpr long long s_maximumRowBits = 8LL << 20;
    long long predictor = integerParameter(parameters, "Predictor").value_or(1);
    // With predictor 1 no row is built, so the other parameters are left unchecked.
    if (predictor == 1)
        return;
    long long columns = integerParameter(parameters, "Columns").value_or(1);
    long long colors = integerParameter(parameters, "Colors").value_or(1);
    long long bits = integerParameter(parameters, "BitsPerComponent").value_or(8);
    bool validBits = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
    // The order of the tests matters: colors and bits are known to be positive, and at most 32 and
    // 16, before they divide, and dividing avoids overflow in columns * colors * bits. With 3
    // colors of 8 bits, columns may reach 8388608 / 24 = 349525.
    if (columns < 1 || colors < 1 || colors > 32 || !validBits || columns > s_maximumRowBits / (colors * bits))
        NSException::raiseFormat(NSGenericException,
                                 "Decode parameters out of range: Predictor %d, Columns %d, Colors %d, BitsPerComponent %d",
                                 predictor, columns, colors, bits);
}

// Handed to the Poppler decoder function as the callback for its messages.
void logPopplerMessage(const char* message)
{
    NSLog("PDF filter: %s", message);
}

// Nothing when the output would exceed maxLength.
std::optional<std::string> decodeWithPoppler(std::string_view bytes, std::string_view filterName,
                                             std::span<const PDFFilterParameter> parameters, std::size_t maxLength)
{
    checkPredictorParameters(parameters);
    // Found once; a failed load raises here and is tried again by the next stream.
    static auto* decode =
        decoderFunction<decltype(QLDecodeWithPopplerFilter)>("QLDecodeWithPopplerFilter", "decode PDF stream data");
    std::string decoded;
    if (!decode(bytes, filterName, parameters, maxLength, decoded, logPopplerMessage))
        return std::nullopt;
    return decoded;
}

std::optional<std::string> decodeLZW(std::string_view bytes, std::span<const PDFFilterParameter> parameters,
                                     std::size_t maxLength)
{
    // Our decoder leaves predictors unapplied; refusing them beats drawing an empty page.
    long long predictor = integerParameter(parameters, "Predictor").value_or(1);
    if (predictor != 1)
        NSException::raiseFormat(NSGenericException, "LZWDecode with predictor %d is not supported", predictor);
    // EarlyChange defaults to 1, as in PDF; any other nonzero value counts as 1.
    LZWStream stream(bytes, 1, integerParameter(parameters, "EarlyChange").value_or(1) != 0);
    stream.reset();
    std::string decoded;
    for (int byte = stream.getChar(); byte >= 0; byte = stream.getChar()) {
        // Tested before the byte is added, so output of exactly maxLength bytes passes and only
        // one more is refused.
        if (decoded.size() >= maxLength)
            return std::nullopt;
        decoded.push_back(static_cast<char>(byte));
    }
    return decoded;
}

} // namespace

Ref<NSData> decodeFilterWithinLength(const NSData& data, std::string_view filterName,
                                     std::span<const PDFFilterParameter> parameters, std::size_t maxLength)
{
    // One slash only: "//Fl" becomes "/Fl" and is then refused as unknown.
    if (filterName.starts_with('/'))
        filterName.remove_prefix(1);
    const FilterName* filter = findFilter(filterName);
    if (!filter)
        NSException::raiseFormat(NSGenericException, "Unsupported PDF stream filter /%s", std::string(filterName));
    std::optional<std::string> decoded = filter->decoder == Decoder::LZW
                                             ? decodeLZW(data.view(), parameters, maxLength)
                                             : decodeWithPoppler(data.view(), filter->name, parameters, maxLength);
    // Nil means only that the output was too long; empty output is still a data object.
    return decoded ? make<NSData>(std::move(*decoded)) : nullptr;
}

Ref<NSData> decodeFilter(const NSData& data, std::string_view filterName,
                         std::span<const PDFFilterParameter> parameters, std::size_t maxLength)
{
    Ref<NSData> decoded = decodeFilterWithinLength(data, filterName, parameters, maxLength);
    if (!decoded)
        NSException::raiseFormat(NSGenericException, "Decoded stream data exceeds %d bytes", maxLength);
    return decoded;
}

} // namespace ql

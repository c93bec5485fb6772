#include "postscript/PopplerPageAdapter.h"

// Poppler's Stream.h needs Object.h first.
#include <Object.h>
#include <Stream.h>
#include <Error.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <PSOutputDev.h>

#include <memory>
#include <vector>

namespace ql {

namespace {

// Poppler's messages about damaged data: the first is kept as the reason of a failure, none
// reaches standard error. Poppler keeps one error callback for the process; single-threaded by
// design, like the bundle.
std::string* g_firstMessage = nullptr;

void keepFirstMessage(ErrorCategory, Goffset, const char* message)
{
    if (g_firstMessage && g_firstMessage->empty() && message)
        *g_firstMessage = message;
}

// Where the device writes: bytes beyond the limit are dropped and end the conversion.
struct Output {
    std::string& bytes;
    std::size_t maxLength;
    bool overflowed = false;
};

void appendOutput(void* stream, const char* data, std::size_t length)
{
    auto* output = static_cast<Output*>(stream);
    if (output->overflowed || length > output->maxLength - output->bytes.size()) {
        output->overflowed = true;
        return;
    }
    output->bytes.append(data, length);
}

bool outputOverflowed(void* stream)
{
    return static_cast<Output*>(stream)->overflowed;
}

bool fail(std::string& error, std::string reason, const std::string& message)
{
    error = message.empty() ? std::move(reason) : reason + " (" + message + ")";
    return false;
}

} // namespace

bool encapsulatedPostScriptOfPDFPage(std::string_view pdf, int pageNumber, std::size_t maxLength, std::string& eps,
                                     std::string& error)
{
    eps.clear();
    std::string message;
    g_firstMessage = &message;
    struct MessageScope {
        ~MessageScope() { g_firstMessage = nullptr; }
    } messageScope;
    // Made only when no one in the process (the designer's Poppler, say) holds them already.
    GlobalParamsIniter parameters(keepFirstMessage);
    // The memory stream reads the caller's bytes in place; the document owns it.
    PDFDoc document(new MemStream(pdf.data(), 0, static_cast<Goffset>(pdf.size()), Object(objNull)));
    if (!document.isOk())
        return fail(error, "not a readable PDF file", message);
    // As in PDF output, which places no page of an encrypted file.
    if (document.isEncrypted())
        return fail(error, "encrypted PDF files are not placed", {});
    int pageCount = document.getNumPages();
    if (pageNumber < 1 || pageNumber > pageCount)
        return fail(error, "page " + std::to_string(pageNumber) + " out of range 1-" + std::to_string(pageCount), {});
    Output output {eps, maxLength};
    {
        char title[] = "";
        // The trailer is written when the device goes.
        PSOutputDev device(appendOutput, &output, title, &document, std::vector<int> {pageNumber}, psModeEPS);
        if (!device.isOk())
            return fail(error, "Poppler's PostScript device did not start", message);
        // The visible box, cropped; no extra rotation beyond the page's own.
        document.displayPage(&device, pageNumber, 72, 72, 0, false, true, true, outputOverflowed, &output);
    }
    if (output.overflowed)
        return fail(error, "the page's PostScript exceeds " + std::to_string(maxLength) + " bytes", {});
    if (eps.find("%%BoundingBox:") == std::string::npos)
        return fail(error, "no PostScript came out", message);
    return true;
}

} // namespace ql

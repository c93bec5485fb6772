/*
 * Exercises a shared library loaded at run time. One test finds the module beside the running
 * program, fetches a function from it by name and decodes a short text; the other makes loading
 * fail in three ways and reads the reason out of the raised exception through a common helper.
 */
#include "engine/foundation/DecoderModule.h"
#include "engine/pdf/reader/PopplerFilterAdapter.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>

namespace {

// When the call raises nothing, this records a failure and returns an empty string, so the caller
// carries on to its own checks.
std::string reasonRaisedBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NSException& exception) {
        EXPECT_EQ(exception.name(), NSGenericException);
        return exception.reason();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

// The test program holds the engine itself: the module lies beside the program.
TEST(DecoderModuleTest, LiesBesideTheEngineAndAnswersItsEntryPoints)
{
    std::filesystem::path module = ql::decoderModulePath();
    EXPECT_EQ(module.filename(), "libQuilloraDecoders.so");
    // The directories are compared as places on disk, not as text, so a path through a symbolic
    // link still matches.
    EXPECT_TRUE(std::filesystem::equivalent(module.parent_path(), std::filesystem::read_symlink("/proc/self/exe").parent_path()))
        << module;

    auto* decode = ql::decoderFunction<decltype(ql::QLDecodeWithPopplerFilter)>("QLDecodeWithPopplerFilter",
                                                                                 "decode hexadecimal data");
    std::string decoded;
    // Each pair of hexadecimal digits is one byte, 48 for H up to 6F for o, and > ends the data.
    EXPECT_TRUE(decode("48656C6C6F>", "ASCIIHexDecode", {}, 100, decoded, nullptr));
    EXPECT_EQ(decoded, "Hello");
}

TEST(DecoderModuleTest, AModuleOrEntryThatCannotBeLoadedRaisesNamingThePathThePurposeAndTheReason)
{
    std::string folder = makeTemporaryDirectory();
    std::string notALibrary = folder + "/libQuilloraDecoders.so";
    // The temporary stream is destroyed at the semicolon, so the file is flushed and closed before
    // the module is loaded from it.
    std::ofstream(notALibrary) << "not a shared object\n";
    struct Case {
        std::string path;
        const char* entry;
        std::string reason;
    };
    const Case cases[] = {
        {folder + "/missing/libQuilloraDecoders.so", "QLDecodeWithPopplerFilter", "No such file"},
        {notALibrary, "QLDecodeWithPopplerFilter", notALibrary},
        {ql::decoderModulePath(), "QLNoSuchEntry", "QLNoSuchEntry"},
    };
    for (const Case& row : cases) {
        std::string reason = reasonRaisedBy([&] { ql::decoderModuleEntry(row.path, row.entry, "read the picture photo"); });
        EXPECT_TRUE(reason.starts_with("Cannot load the decoder module " + row.path + " to read the picture photo: "))
            << reason;
        EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    }
}

} // namespace

// Test programs hold the engine themselves: they link its layers, internals included. The modules
// the engine loads (the PostScript bundle, the decoder module) link the engine library; loaded
// into such a program they must bind to the program's engine, not load the library beside them
// with registries and engine state of their own.
#include "tests/postscript/PostScriptTestSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/foundation/DecoderModule.h"
#include "engine/pdf/reader/PopplerFilterAdapter.h"

#include <link.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> loadedObjects()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &names);
    return names;
}

bool anyEndsWith(const std::vector<std::string>& names, const std::string& end)
{
    for (const std::string& name : names)
        if (name.ends_with(end))
            return true;
    return false;
}

} // namespace

TEST(EngineInstanceTest, ModulesLoadedByAProgramHoldingTheEngineBindToItsEngine)
{
    std::string postScript = postScriptOf(
        *documentOfPages({pageOfSize(NSMakeSize(200, 100), {textInBox("One engine", NSMakeRect(10, 50, 150, 20))})}));
    EXPECT_TRUE(postScript.starts_with("%!PS")) << postScript.substr(0, 40);
    auto* decode = ql::decoderFunction<decltype(ql::QLDecodeWithPopplerFilter)>("QLDecodeWithPopplerFilter",
                                                                                 "decode hexadecimal data");
    std::string decoded;
    EXPECT_TRUE(decode("4F6E65>", "ASCIIHexDecode", {}, 100, decoded, nullptr));
    EXPECT_EQ(decoded, "One");

    std::vector<std::string> objects = loadedObjects();
    ASSERT_TRUE(anyEndsWith(objects, "/PostScript.so"));
    ASSERT_TRUE(anyEndsWith(objects, "/libQuilloraDecoders.so"));
    for (const std::string& name : objects)
        EXPECT_EQ(name.find("libQuillora.so"), std::string::npos) << name << " was loaded beside the program's engine";
}

// Font resources for tests of PostScript output: the engine's NEXTSTEP glyph table from the
// build's framework resources for every font but Symbol and ZapfDingbats, and the framework's Type 1 programs
// for the fonts a test asks to embed.
#pragma once

#include "platform/dps/DPSFontResources.h"

#include <set>
#include <string>

class TestFontResources final : public DPSFontResources {
    QL_OBJECT(TestFontResources, DPSFontResources)
protected:
    TestFontResources();
    TestFontResources(const TestFontResources&) = default;

public:
    ~TestFontResources() override;

    void embedFont(const std::string& fontName) { _embedded.insert(fontName); }

    const DPSEncodingVector* encodingForFont(std::string_view fontName) const override;
    Ref<NSData> fontProgramForFont(std::string_view fontName) const override;
    bool hasFont(std::string_view fontName) const override;

private:
    DPSEncodingVector _nextStep;
    std::set<std::string, std::less<>> _embedded;
};

#include "platform/kit/NSFont.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/back/WindowServer.h"

#include <unordered_map>

namespace {

std::unordered_map<std::string, Ref<NSFont>>& sharedFonts()
{
    static std::unordered_map<std::string, Ref<NSFont>> fonts;
    return fonts;
}

Ref<NSString> keyForFont(const NSString& name, float size)
{
    return NSString::stringWithFormat("%@ %.3f pt. [] (-1)", name, size);
}

} // namespace

NSFont::NSFont(Ref<NSString> fontName, float pointSize) : _fontName(std::move(fontName)), _pointSize(pointSize)
{
}

NSFont::~NSFont() = default;

Ref<NSFont> NSFont::fontWithNameSize(const NSString& name, float size)
{
    if (name.length() == 0)
        return nullptr;
    std::string key = keyForFont(name, size)->UTF8String();
    auto found = sharedFonts().find(key);
    if (found != sharedFonts().end())
        return found->second;
    if (!WindowServer::sharedServer().hasFont(name.UTF8String()))
        return nullptr;
    Ref<NSFont> font = make<NSFont>(copyObject(name), size);
    sharedFonts().emplace(std::move(key), font);
    return font;
}

void NSFont::set() const
{
    PSselectfont(_fontName->UTF8String().c_str(), _pointSize);
}

Ref<NSString> NSFont::description() const
{
    return keyForFont(*_fontName, _pointSize);
}

Ref<NSObject> NSFont::copyWithZone() const
{
    return Ref<NSObject>(const_cast<NSFont*>(this));
}

// SEL: an interned selector name ("setLineWidth:"), compared by identity.
#pragma once

#include "platform/foundation/Export.h"

#include <functional>
#include <string>
#include <string_view>

class QL_EXPORT SEL {
public:
    SEL() = default;
    explicit SEL(std::string_view name);

    const std::string& name() const;
    // The number of arguments the selector takes: its count of ':'.
    unsigned argumentCount() const;

    explicit operator bool() const { return _name != nullptr; }
    friend bool operator==(SEL a, SEL b) { return a._name == b._name; }

private:
    friend struct std::hash<SEL>;
    const std::string* _name = nullptr;
};

inline SEL NSSelectorFromString(std::string_view name) { return SEL(name); }

template <>
struct std::hash<SEL> {
    size_t operator()(SEL selector) const noexcept { return std::hash<const void*>()(selector._name); }
};

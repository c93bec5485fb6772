// KeyChainDepthGuard: counts nested key-chain lookups, so a chain from a template that walks a
// cyclic object graph ends instead of exhausting the stack.
#pragma once


namespace ql {

class KeyChainDepthGuard {
public:
    // Deeper chains answer nil; no template chain comes near it.
    static constexpr int maximumDepth = 512;

    KeyChainDepthGuard() { ++s_depth; }
    ~KeyChainDepthGuard() { --s_depth; }
    KeyChainDepthGuard(const KeyChainDepthGuard&) = delete;
    KeyChainDepthGuard& operator=(const KeyChainDepthGuard&) = delete;

    bool exceeded() const { return s_depth > maximumDepth; }

private:
    // Single-threaded by design, like every key-chain lookup.
    static inline int s_depth = 0;
};

} // namespace ql

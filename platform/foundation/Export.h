// QL_EXPORT: what the engine library shows to the programs that link it. The library is built
// with hidden visibility, so only what carries this macro is exported:
//   - every class declared at namespace scope in a header of platform/foundation or engine/
//     (its members, vtable and type information; class templates stay header-only);
//   - every free function and extern constant declared in those headers.
// Exported names never clash with a host's: they are members of our classes, live in the
// namespace ql (or one below it), or carry the platform's and the system's own prefixes
// (NS..., QL..., PDF...) as the C-level functions and constants do. scripts/check-symbols
// fails on any other exported name. Helpers used by one source file stay in an anonymous
// namespace there.
#pragma once

#define QL_EXPORT __attribute__((visibility("default")))

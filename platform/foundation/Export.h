// QL_EXPORT: what a library shows to the programs that link it. The libraries are built with
// hidden visibility, so only what carries this macro is exported:
//   - Foundation (QuilloraFoundation), the platform's interface: every class declared at namespace
//     scope in a header of platform/foundation (its members, vtable and type information; class
//     templates stay header-only), and every free function and extern constant declared there;
//   - the engine (Quillora): its API only, what hosts, the designer, the PostScript bundle and the
//     decoder module use; the rest of engine/ is internal. Programs that reach the internals (the
//     tests) link the engine's layers instead (ql_engine_internals).
// A class that a host derives from, casts to or asks for its class record (staticClass) must be
// exported whole, or the host makes a second class record of its own.
// Exported names never clash with a host's: they are members of our classes, live in the
// namespace ql (or one below it), or carry the platform's and the system's own prefixes
// (NS..., QL..., PDF...) as the C-level functions and constants do. scripts/check-symbols
// fails on any other exported name. Helpers used by one source file stay in an anonymous
// namespace there.
#pragma once

#define QL_EXPORT __attribute__((visibility("default")))
// QL_LOCAL: a member template of an exported class that every program instantiates for itself
// (Class::create<T, Super>, the typed method invokers), so that an instance for an internal class
// does not join the exported API. Such a template keeps no state of its own.
#define QL_LOCAL __attribute__((visibility("hidden")))

// Interface files, rebuilt in code: each is a builder registered under the file's name that
// makes the file's objects and connects them to the owner's outlets by name. Loading a file
// (the platform's loadNibNamed:owner:) runs its builder.
//
//   NSRegisterInterfaceFile("Document", [](NSObject& owner) {
//       Ref<NSWindow> window = ...;                  // the objects of the file
//       NSConnectOutlet(owner, "_lastLoadedDrawView", view);
//   });
//   NSLoadInterfaceFile(*"Document"_ns, manager.get());
//
// Single-threaded by design: the registry is process-wide.
#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <string>

class NSString;

using NSInterfaceFileBuilder = std::function<void(NSObject& owner)>;

// A later registration under the same name replaces the earlier one.
void NSRegisterInterfaceFile(const std::string& name, NSInterfaceFileBuilder builder);
bool NSInterfaceFileExists(const std::string& name);
// Runs the builder with the owner; NO (and a log line) when no file has that name. An
// exception of the builder passes to the caller.
bool NSLoadInterfaceFile(const NSString& name, NSObject* owner);
// Sets the owner's outlet through the property the owner's class declares under that name;
// raises NSUnknownKeyException when there is none.
void NSConnectOutlet(NSObject& owner, const char* outlet, Ref<NSObject> object);

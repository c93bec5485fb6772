// Helpers shared by every test program: exception checks, printers for our types and paths to
// fixtures.
#pragma once

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Runs the callable and checks that it raises an NSException of that name; when a reason is
// given it must match exactly.
::testing::AssertionResult raises(const std::function<void()>& callable, const std::string& name,
                                  const std::optional<std::string>& reason = std::nullopt);

#define EXPECT_RAISES(statement, ...) EXPECT_TRUE(raises([&] { statement; }, __VA_ARGS__))

// The path of a file under tests/fixtures.
std::string fixturePath(const std::string& relative);
// A new empty directory, removed with everything in it when the test that made it ends (or, made
// outside a test, when the program ends).
std::string makeTemporaryDirectory();
// Removes every directory made so far; the listener installed by main() calls it after each test.
void removeTemporaryDirectories();
void installTemporaryDirectoryRemover();

void PrintTo(const NSString& string, std::ostream* stream);
void PrintTo(const Value& value, std::ostream* stream);

template <class T>
void PrintTo(const Ref<T>& ref, std::ostream* stream)
{
    if (!ref) {
        *stream << "nil";
        return;
    }
    Ref<NSString> description = ref->description();
    *stream << (description ? description->UTF8String() : std::string("(no description)"));
}

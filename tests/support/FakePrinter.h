// A print command that tests run instead of lp: a script in a folder of its own, set as
// QUILLORA_LP while it lives. It keeps its arguments and its standard input, says the complaint
// (when given) on its standard error, then exits with the status given.
#pragma once

#include "tests/support/ScopedEnvironment.h"

#include <optional>
#include <string>
#include <vector>

class FakePrinter {
public:
    explicit FakePrinter(int exitStatus = 0, bool readsJob = true, const std::string& complaint = {});
    ~FakePrinter();
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    const std::string& command() const { return _command; }
    // nothing when the printer did not run.
    std::optional<std::vector<std::string>> arguments() const;
    std::string job() const;

private:
    std::string _folder;
    std::string _command;
    std::optional<ScopedEnvironment> _environment;
};

/*
 * Writes a shell script into a new temporary folder and names it in QUILLORA_LP, so that a print
 * command taken from there runs the script. The script stores its arguments, one per line, and its
 * input as files in that folder. The accessors read those files, so they are useful once printing
 * has ended.
 */
#include "tests/support/FakePrinter.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

std::string readWholeFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

} // namespace

FakePrinter::FakePrinter(int exitStatus, bool readsJob, const std::string& complaint) : _folder(makeTemporaryDirectory())
{
    _command = _folder + "/lp";
    std::ofstream script(_command);
    script << "#!/bin/sh\n"
           << "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > '" << _folder << "/arguments'\n"
           << (readsJob ? "cat > '" + _folder + "/job'\n" : std::string())
           << (complaint.empty() ? std::string() : "echo '" + complaint + "' >&2\n")
           << "exit " << exitStatus << "\n";
    // The script must be completely written and closed before it can be run.
    script.close();
    chmod(_command.c_str(), 0700);
    _environment.emplace("QUILLORA_LP", _command.c_str());
}

FakePrinter::~FakePrinter()
{
    // The variable is restored first, so it does not name a deleted script.
    _environment.reset();
    std::filesystem::remove_all(_folder);
}

std::optional<std::vector<std::string>> FakePrinter::arguments() const
{
    std::string path = _folder + "/arguments";
    // The script creates this file even without arguments, so an empty list means it ran.
    if (!std::filesystem::exists(path))
        return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream stream(readWholeFile(path));
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string FakePrinter::job() const
{
    return readWholeFile(_folder + "/job");
}

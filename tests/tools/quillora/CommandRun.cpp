/*
 * Runs shell commands for the command tests and hands back their output and exit status.
 */
#include "tests/tools/quillora/CommandRun.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

Outcome run(const std::string& command)
{
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    std::array<char, 4096> buffer {};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        outcome.output.append(buffer.data(), count);
    int status = pclose(pipe);
    // -1 stands for a shell that did not exit normally, as it does for a pipe that could not be
    // opened.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string example(const std::string& name)
{
    return std::string(QL_TEST_SOURCE_DIR) + "/../examples/" + name;
}

Outcome renderExample(const std::string& name, const std::string& output, const std::string& format)
{
    // popen reads standard output alone, so 2>&1 is what brings error messages into the outcome.
    return run(std::string(QL_QUILLORA_COMMAND) + " " + example(name + ".rpt") + " --objects " + example(name + ".objects.json")
               + " --format " + format + " -o " + output + " 2>&1");
}

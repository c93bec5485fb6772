// Running the quillora command and the PDF tools from the command tests.
#pragma once

#include <string>

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs a shell command and collects what it writes on standard output.
Outcome run(const std::string& command);
// The path of a file in examples/.
std::string example(const std::string& name);
// Renders examples/NAME.rpt with examples/NAME.objects.json through the quillora command to
// output in that format; the outcome holds what it wrote on both streams.
Outcome renderExample(const std::string& name, const std::string& output, const std::string& format = "pdf");

#include "tools/quillora/QLCommandLine.h"

#include <string_view>

const char* QLCommandLine::usage()
{
    return "usage: quillora TEMPLATE [--objects FILE] [--user-info FILE] [--format pdf|html|ps]\n"
           "                [--image-dir DIR]... [-o OUT]\n"
           "\n"
           "Fills the report template TEMPLATE (a template name or a \".rpt\" path) with data and\n"
           "writes the report to OUT (standard output by default).\n"
           "\n"
           "  --objects FILE    the data objects: JSON, or an old-style property list (.plist)\n"
           "  --user-info FILE  extra objects that key chains look in (same formats)\n"
           "  --format FORMAT   pdf (default), html or ps\n"
           "  --image-dir DIR   a folder that image paths taken from the data may point into\n"
           "  -o OUT            the output file (\"-\": standard output)\n";
}

std::optional<QLCommandLine> QLCommandLine::parse(int argc, const char* const* argv, std::string& problem)
{
    QLCommandLine command;
    bool haveTemplate = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        bool takesValue = argument == "--objects" || argument == "--user-info" || argument == "--format"
            || argument == "--image-dir" || argument == "-o";
        if (takesValue && i + 1 >= argc) {
            problem = std::string(argument) + " needs a value";
            return std::nullopt;
        }
        if (argument == "--objects")
            command.objectsFile = argv[++i];
        else if (argument == "--user-info")
            command.userInfoFile = argv[++i];
        else if (argument == "--format")
            command.format = argv[++i];
        else if (argument == "--image-dir")
            command.imageFolders.emplace_back(argv[++i]);
        else if (argument == "-o")
            command.outputFile = argv[++i];
        else if (argument.starts_with("-") && argument != "-") {
            problem = "unknown option " + std::string(argument);
            return std::nullopt;
        } else if (haveTemplate) {
            problem = "more than one template given";
            return std::nullopt;
        } else {
            command.templateNameOrPath = argument;
            haveTemplate = true;
        }
    }
    if (!haveTemplate) {
        problem = "no template given";
        return std::nullopt;
    }
    if (command.format != "pdf" && command.format != "html" && command.format != "ps") {
        problem = "unknown format " + command.format;
        return std::nullopt;
    }
    return command;
}

/*
 * Turns the command's arguments into a QLCommandLine, or into one sentence saying why they do not
 * make one. parse goes over the arguments twice: first for a request for help or the version, then
 * for the options and the template. Rules that involve several options are checked after the
 * second pass, so the order of the options does not matter. The first problem found ends the
 * parse, and usage holds the matching help text.
 */
#include "tools/quillora/QLCommandLine.h"

#include <charconv>
#include <string_view>

namespace {

// The usage text and the messages in parse spell these maxima out, so a change here must be made
// there too.
constexpr int kMaximumCopies = 999;
constexpr int kMaximumFetchLimit = 1000000000;

// A whole number from 1 to the maximum, nothing else.
std::optional<int> parseCount(std::string_view text, int maximum)
{
    int count = 0;
    // Text too large for an int gives an error, and "12x" stops before its end; both are refused.
    // "-5" does parse, and falls to the lower bound. "007" is accepted as 7.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > maximum)
        return std::nullopt;
    return count;
}

} // namespace

const char* QLCommandLine::usage()
{
    return "usage: quillora TEMPLATE [--objects FILE | --fetch-limit N] [--user-info FILE]\n"
           "                [--format pdf|html|ps] [--image-dir DIR]... [-o OUT]\n"
           "       quillora TEMPLATE [--objects FILE | --fetch-limit N] [--user-info FILE]\n"
           "                [--image-dir DIR]... --print [--printer NAME] [--copies N]\n"
           "       quillora --help | --version\n"
           "\n"
           "Fills the report template TEMPLATE (a template name or a \".rpt\" path) with data and\n"
           "writes the report to OUT (standard output by default), or prints it. Without\n"
           "--objects, tables, label sheets and graphs bound to a database model fetch their\n"
           "rows from the database the model names, every row unless --fetch-limit says.\n"
           "\n"
           "  --objects FILE    the data objects: JSON, or an old-style property list (.plist)\n"
           "  --fetch-limit N   at most N rows for each table bound to a database model\n"
           "  --user-info FILE  extra objects that key chains look in (same formats)\n"
           "  --format FORMAT   pdf (default), html or ps\n"
           "  --image-dir DIR   a folder that image paths taken from the data may point into\n"
           "  -o OUT            the output file (\"-\": standard output)\n"
           "  --print           print the report (PostScript through lp, or the program that\n"
           "                    QUILLORA_LP names)\n"
           "  --printer NAME    the printer (the system's default when not given)\n"
           "  --copies N        the number of copies, 1 to 999\n"
           "  -h, --help        print this help and exit\n"
           "  --version         print the version and exit\n";
}

// problem is written only when nothing is returned; on success it keeps what the caller had in it.
std::optional<QLCommandLine> QLCommandLine::parse(int argc, const char* const* argv, std::string& problem)
{
    QLCommandLine command;
    // A flag of its own, because an empty argument also counts as a template and leaves the string
    // empty.
    bool haveTemplate = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // This pass knows nothing of option values, so "--printer -h" asks for help too.
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            // The other fields keep their defaults here, the template's name included, so request
            // must be looked at first.
            command.request = argument == "--version" ? Request::Version : Request::Help;
            return command;
        }
    }
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        bool takesValue = argument == "--objects" || argument == "--user-info" || argument == "--format"
            || argument == "--image-dir" || argument == "-o" || argument == "--printer" || argument == "--copies"
            || argument == "--fetch-limit";
        // Must come before the branches below, which read argv[++i] unchecked. With "quillora T
        // -o", argc is 3 and i is 2, so the parse ends here.
        if (takesValue && i + 1 >= argc) {
            problem = std::string(argument) + " needs a value";
            return std::nullopt;
        }
        // A value is taken as it stands, even when it starts with a dash. A repeated option
        // replaces the earlier value, except --image-dir, which adds a folder.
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
        else if (argument == "--print")
            command.print = true;
        else if (argument == "--printer")
            command.printer = argv[++i];
        else if (argument == "--copies") {
            command.copies = parseCount(argv[++i], kMaximumCopies);
            if (!command.copies) {
                problem = "--copies needs a number from 1 to 999";
                return std::nullopt;
            }
        }
        else if (argument == "--fetch-limit") {
            command.fetchLimit = parseCount(argv[++i], kMaximumFetchLimit);
            if (!command.fetchLimit) {
                problem = "--fetch-limit needs a number from 1 to 1000000000";
                return std::nullopt;
            }
        }
        else if (argument.starts_with("-") && argument != "-") {
            // A lone "-" does not come here: it is taken as the template.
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
    // Only the last --format is checked, since earlier ones were overwritten.
    if (command.format != "pdf" && command.format != "html" && command.format != "ps") {
        problem = "unknown format " + command.format;
        return std::nullopt;
    }
    // "-o -" sets outputFile as well, so it is refused with --print like a file name.
    if (command.print && command.outputFile) {
        problem = "--print prints the report; it writes no output file";
        return std::nullopt;
    }
    if (command.fetchLimit && command.objectsFile) {
        problem = "--fetch-limit limits the rows fetched from databases, which --objects replaces";
        return std::nullopt;
    }
    if (!command.print && (command.printer || command.copies)) {
        problem = "--printer and --copies go with --print";
        return std::nullopt;
    }
    return command;
}

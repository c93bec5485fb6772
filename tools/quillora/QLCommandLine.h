// QLCommandLine: the options of the quillora command.
//
//   quillora TEMPLATE [--objects FILE | --fetch-limit N] [--user-info FILE]
//            [--format pdf|html|ps] [--image-dir DIR]... [-o OUT]
//   quillora TEMPLATE [--objects FILE | --fetch-limit N] [--user-info FILE]
//            [--image-dir DIR]... --print [--printer NAME] [--copies N]
//   quillora --help | --version
#pragma once

#include <optional>
#include <string>
#include <vector>

struct QLCommandLine {
    // --help and --version answer at once, whatever else is given.
    enum class Request { Render, Help, Version };
    Request request = Request::Render;
    std::string templateNameOrPath;
    std::optional<std::string> objectsFile;
    // Without objects, database-bound tables fetch every row, or at most this many.
    std::optional<int> fetchLimit;
    std::optional<std::string> userInfoFile;
    std::string format = "pdf";
    std::vector<std::string> imageFolders;
    // Standard output when absent.
    std::optional<std::string> outputFile;
    // Prints instead of writing: on the printer named (the system's default when absent), as
    // many copies as asked (1 to 999).
    bool print = false;
    std::optional<std::string> printer;
    std::optional<int> copies;

    static const char* usage();
    // Nothing, with a reason, when the arguments do not make a command.
    static std::optional<QLCommandLine> parse(int argc, const char* const* argv, std::string& problem);
};

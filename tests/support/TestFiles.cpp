/*
 * Reads and writes whole files in binary mode, so the bytes pass through unchanged, line ends
 * included.
 */
#include "tests/support/TestFiles.h"

#include <fstream>
#include <iterator>

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, std::string_view contents)
{
    std::error_code ignored;
    // A bare file name has an empty parent path, and there is then no folder to make.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << contents;
}

/*
 * Keeps a directory for the object's lifetime and moves whole files in and out of it as raw bytes.
 */
#include "tests/support/TemporaryDirectory.h"

#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

TemporaryDirectory::TemporaryDirectory() : _path(makeTemporaryDirectory()) {}

TemporaryDirectory::~TemporaryDirectory()
{
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string TemporaryDirectory::file(const std::string& name) const
{
    return _path + "/" + name;
}

std::string TemporaryDirectory::writeFile(const std::string& name, const std::string& bytes) const
{
    std::string path = file(name);
    // The stream closes with this statement, before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string TemporaryDirectory::readFile(const std::string& name) const
{
    std::ifstream stream(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A temporary directory that a test owns: made empty, removed with everything in it when the
// test ends.
#pragma once

#include <string>

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return _path; }
    // The path of a file in the directory.
    std::string file(const std::string& name) const;
    // Writes the bytes to a file in the directory and answers its path.
    std::string writeFile(const std::string& name, const std::string& bytes) const;
    // The bytes of a file in the directory ("" when it cannot be read).
    std::string readFile(const std::string& name) const;

private:
    std::string _path;
};

// Whole files in tests: the bytes of a file ("" when it cannot be read), and writing bytes to a
// file, making its folder first when needed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view contents);

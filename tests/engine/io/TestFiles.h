#pragma once
// Whole files for tests, read and written with the standard library (not the code under test).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine::test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parent folders are made as needed.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace engine::test

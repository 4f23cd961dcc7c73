#pragma once
// Random reads of a few bytes of a file that is otherwise streamed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::spreadsheetml {

class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path);
    // Raises Error if the file is shorter.
    std::string Read(std::uint64_t offset, std::uint64_t length);
    // The blanks (space, tab, CR, LF) just before `offset`, at most 256.
    std::string BlanksBefore(std::uint64_t offset);

private:
    std::ifstream in_;
};

}  // namespace engine::spreadsheetml

#pragma once
// A change to the file's bytes: `length` bytes at `offset` become `text`.
#include <cstdint>
#include <string>

namespace engine::spreadsheetml {

struct Splice {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // 0 inserts
    std::string text;
};

}  // namespace engine::spreadsheetml

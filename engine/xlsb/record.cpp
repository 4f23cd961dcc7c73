/*
 * Decodes and encodes record headers, with type and size both going through one pair of
 * variable-length number routines. Reading tells two failures apart: data that ends inside the
 * header gives nullopt, while a number still continuing on its last permitted byte raises Error.
 */
#include "engine/xlsb/record.h"

#include "engine/xlsb/error.h"

namespace engine::xlsb {

namespace {

// A 7-bit-per-byte number of at most `maxBytes` bytes starting at `at`.
std::optional<std::uint32_t> ReadVarint(std::string_view data, std::size_t& at, unsigned maxBytes, const char* what) {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < maxBytes; ++i) {
        if (at >= data.size()) return std::nullopt;
        const auto byte = static_cast<unsigned char>(data[at++]);
        // The low seven bits come first: the bytes 0x9C 0x01 give 0x1C | 1 << 7 = 0x9C.
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) return value;
    }
    throw Error(std::string("レコードの") + what + "が不正です");
}

void AppendVarint(std::string& out, std::uint32_t value, unsigned minBytes) {
    for (unsigned i = 0;; ++i) {
        const auto low = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        // Tested after the shift, so zero still yields one byte; a larger minBytes pads with 0x80
        // bytes.
        if (value == 0 && i + 1 >= minBytes) {
            out.push_back(static_cast<char>(low));
            return;
        }
        out.push_back(static_cast<char>(low | 0x80));
    }
}

}  // namespace

std::optional<RecordHeader> ReadHeader(std::string_view data) {
    std::size_t at = 0;
    const auto type = ReadVarint(data, at, 2, "種類");
    if (!type) return std::nullopt;
    const auto size = ReadVarint(data, at, 4, "長さ");
    if (!size) return std::nullopt;
    return RecordHeader{*type, *size, static_cast<unsigned>(at)};
}

std::string EncodeHeader(std::uint32_t type, std::uint32_t size) {
    // These are the largest values 14 and 28 bits can hold, which keeps the header within the two
    // and four bytes ReadHeader accepts.
    if (type > 0x3FFF || size > kMaxRecordSize) throw Error("レコードが大きすぎます");
    std::string out;
    // Types from 0x80 on take two bytes: the high bit of the first says so.
    AppendVarint(out, type, 1);
    AppendVarint(out, size, 1);
    return out;
}

std::string EncodeRecord(std::uint32_t type, std::string_view payload) {
    // Checked before the cast, which would cut a size of 4 GiB or more down to a small number.
    if (payload.size() > kMaxRecordSize) throw Error("レコードが大きすぎます");
    std::string out = EncodeHeader(type, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
    return out;
}

}  // namespace engine::xlsb

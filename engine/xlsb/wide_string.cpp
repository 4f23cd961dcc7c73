#include "engine/xlsb/wide_string.h"

#include "engine/xlsb/bytes.h"
#include "engine/xlsb/error.h"
#include "platform/text.h"

namespace engine::xlsb {

std::optional<std::string> ReadWideString(std::string_view payload, std::size_t& at, bool nullable) {
    if (payload.size() < 4 || at > payload.size() - 4) throw Error("文字列が途中で切れています");
    const std::uint32_t count = GetU32(payload, at);
    at += 4;
    if (nullable && count == 0xFFFFFFFF) return std::nullopt;
    if (count > (payload.size() - at) / 2) throw Error("文字列の長さがレコードを越えています");
    std::u32string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        char32_t c = GetU16(payload, at + 2 * i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) {
            const char32_t low = GetU16(payload, at + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate
        text.push_back(c);
    }
    at += std::size_t{count} * 2;
    return platform::Utf32ToUtf8(text);
}

}  // namespace engine::xlsb

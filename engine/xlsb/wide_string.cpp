/*
 * Decodes a counted UTF-16 string from a record payload into UTF-8 and moves the caller's position
 * past it, so that consecutive strings can be read in turn.
 */
#include "engine/xlsb/wide_string.h"

#include "engine/little_endian.h"
#include "engine/xlsb/error.h"
#include "platform/text.h"

namespace engine::xlsb {

std::optional<std::string> ReadWideString(std::string_view payload, std::size_t& at, bool nullable) {
    // Testing the size first keeps size() - 4 from wrapping on a payload under four bytes.
    if (payload.size() < 4 || at > payload.size() - 4) throw Error("文字列が途中で切れています");
    const std::uint32_t count = Get32(payload, at);
    at += 4;
    if (nullable && count == 0xFFFFFFFF) return std::nullopt;
    if (count > (payload.size() - at) / 2) throw Error("文字列の長さがレコードを越えています");
    const std::string_view units = payload.substr(at, std::size_t{count} * 2);
    at += units.size();
    return platform::Utf16LeToUtf8(units);
}

}  // namespace engine::xlsb

#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Integer conversion: optional leading blanks, an optional sign, then decimal
// digits within the signed 32-bit range, or up to eight hexadecimal digits
// after "$", "x" or "0x" (either case), taken as a two's-complement pattern.
// Nothing may follow. TryStrToInt gives nothing for any other text.
std::optional<std::int32_t> TryStrToInt(std::string_view text);
// As above; raises platform::Error "'<text>' は整数ではありません" otherwise.
std::int32_t StrToInt(std::string_view text);

}  // namespace platform

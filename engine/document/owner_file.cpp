#include "engine/document/owner_file.h"

#include <fstream>
#include <iterator>

#include "engine/little_endian.h"
#include "platform/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace engine::document {

namespace {

constexpr std::size_t kMaxName = 54;  // Excel's limit for a user's name

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return text.substr(start);
}

// The UTF-16 form at `at`: its length, then that many units.
std::optional<std::string> Utf16At(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) return std::nullopt;
    const std::size_t units = Get16(bytes, at);
    if (units == 0 || units > kMaxName || at + 2 + 2 * units > bytes.size()) return std::nullopt;
    const std::string_view text = bytes.substr(at + 2, 2 * units);
    for (std::size_t i = 0; i < text.size(); i += 2)
        if (text[i] == '\0' && text[i + 1] == '\0') return std::nullopt;  // a name holds no NUL
    std::string name = Trimmed(platform::Utf16LeToUtf8(text));
    if (name.empty() || name.find("\xEF\xBF\xBD") != std::string::npos) return std::nullopt;  // U+FFFD: not UTF-16
    return name;
}

std::string SystemLegacy(std::string_view bytes) {
#ifdef _WIN32
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    std::string utf16le;
    for (wchar_t c : wide) {
        utf16le.push_back(static_cast<char>(c & 0xFF));
        utf16le.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return platform::Utf16LeToUtf8(utf16le);
#else
    const std::string text(bytes);
    return platform::Utf32ToUtf8(platform::Utf8ToUtf32(text)) == text ? text : std::string();
#endif
}

}  // namespace

std::optional<std::string> OwnerFileUser(std::string_view bytes, const LegacyDecoder& legacy) {
    if (bytes.empty()) return std::nullopt;
    const std::size_t n = static_cast<unsigned char>(bytes[0]);
    // Where the UTF-16 form starts differs between observed files: after the
    // padded legacy field (byte 54 or 55), or right after the legacy name.
    for (const std::size_t at : {std::size_t{55}, std::size_t{54}, 1 + n})
        if (auto name = Utf16At(bytes, at)) return name;
    if (n == 0 || n > kMaxName || 1 + n > bytes.size()) return std::nullopt;
    std::string name = Trimmed(legacy(bytes.substr(1, n)));
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<std::string> OwnerOf(const std::filesystem::path& workbook) {
    // Cut at the last delimiter by hand: the library's parsing has no notion
    // of the long forms "\\?\UNC\...".
    const std::filesystem::path::string_type& text = workbook.native();
    const std::size_t cut = text.find_last_of(std::filesystem::path::string_type{'/', std::filesystem::path::preferred_separator});
    const std::size_t start = cut == text.npos ? 0 : cut + 1;
    std::filesystem::path::string_type ownerText = text.substr(0, start);
    ownerText.push_back('~');
    ownerText.push_back('$');
    ownerText += text.substr(start);
    const std::filesystem::path owner(ownerText);
    std::ifstream in(owner, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(512, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return OwnerFileUser(bytes, SystemLegacy);
}

}  // namespace engine::document

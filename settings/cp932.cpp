// Code page 932 through the system's converter: iconv on POSIX, the Win32
// conversion functions on Windows.
#include "settings/text_encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

#include "platform/error.h"

namespace settings {

#ifdef _WIN32

namespace {

constexpr UINT kCodePage = 932;

// Calls the system twice, first for the length and then for the text. ok tells a failed conversion
// from empty input, since both return an empty string.
std::wstring Widen(std::string_view bytes, UINT codePage, DWORD flags, bool& ok) {
    ok = true;
    // Empty input is answered here because the system function treats a length of 0 as an error.
    if (bytes.empty()) return {};
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) {
        ok = false;
        return {};
    }
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

// A failure returns an empty string, so a caller has to compare with the input to notice it, as
// EncodeCp932 does.
std::string Narrow(std::wstring_view text, UINT codePage, DWORD flags, BOOL* usedDefault) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, usedDefault);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        usedDefault);
    return out;
}

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
    bool ok = false;
    // Tries the whole text strictly first; the slower loop below runs only when some byte is
    // invalid.
    std::wstring wide = Widen(bytes, kCodePage, MB_ERR_INVALID_CHARS, ok);
    if (!ok) {
        // Decode character by character so that one bad byte costs one character.
        wide.clear();
        for (std::size_t i = 0; i < bytes.size();) {
            // A lead byte at the very end has no partner and is taken alone, which keeps the pair
            // inside the input.
            const std::size_t len =
                IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
            bool one = false;
            const std::wstring part = Widen(bytes.substr(i, len), kCodePage, MB_ERR_INVALID_CHARS, one);
            wide += one ? part : std::wstring(1, L'\uFFFD');
            // A failed pair moves on by one byte, so its second byte gets its own chance: 81 20
            // gives U+FFFD and then a space.
            i += one ? len : 1;
        }
    }
    // The last argument has to be null, as the system rejects a used-default pointer for CP_UTF8.
    return Narrow(wide, CP_UTF8, 0, nullptr);
}

std::optional<std::string> EncodeCp932(std::string_view utf8) {
    bool ok = false;
    const std::wstring wide = Widen(utf8, CP_UTF8, MB_ERR_INVALID_CHARS, ok);
    if (!ok) return std::nullopt;
    BOOL usedDefault = FALSE;
    // Without best-fit mapping a character missing from the code page sets usedDefault instead of
    // quietly becoming a similar one.
    std::string out = Narrow(wide, kCodePage, WC_NO_BEST_FIT_CHARS, &usedDefault);
    if (usedDefault || (out.empty() && !wide.empty())) return std::nullopt;
    // Accepts the result only if it decodes to exactly the same text.
    if (DecodeCp932(out) != utf8) return std::nullopt;
    return out;
}

#else

namespace {

// Owns one iconv descriptor. Copying is disabled because two owners would close it twice.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // Throwing from the constructor means the destructor does not run, so iconv_close never
        // gets the invalid descriptor.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw platform::Error("文字コードの変換を準備できません (CP932)");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns false at the first input it cannot
    // convert, with `in` pointing there.
    bool Run(std::string_view& in, std::string& out) {
        // iconv takes a non-const pointer but leaves the input bytes unchanged.
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[4096];
        bool ok = true;
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // Appended before the error check, because output converted ahead of a bad byte must
            // be kept.
            out.append(buffer, sizeof buffer - dstLeft);
            // E2BIG only says that the buffer is full; the next round goes on with an emptied one.
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                ok = false;
                break;
            }
        }
        in = std::string_view(src, srcLeft);
        // Puts the descriptor back into its initial state, so the next Run does not depend on
        // where this one stopped.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return ok;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
    Converter conv("UTF-8", "CP932");
    std::string out;
    // Run leaves bytes at the offending input. Dropping one byte there guarantees progress, and
    // decoding resumes with the next.
    while (!conv.Run(bytes, out)) {
        out += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not decode
        bytes.remove_prefix(1);
    }
    return out;
}

std::optional<std::string> EncodeCp932(std::string_view utf8) {
    Converter conv("CP932", "UTF-8");
    std::string out;
    std::string_view in = utf8;
    if (!conv.Run(in, out)) return std::nullopt;
    // Some characters map one way only (U+301C becomes 0x8160, which reads
    // back as U+FF5E); such a character does not fit.
    if (DecodeCp932(out) != utf8) return std::nullopt;
    return out;
}

#endif

}  // namespace settings

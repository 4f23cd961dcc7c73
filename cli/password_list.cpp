#include "cli/password_list.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/arguments.h"
#include "platform/text.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/wide_text.h"
#endif

namespace cli {

using engine::crypto::SecretString;

namespace {

// The UTF-16 length of a UTF-8 text, or nothing when it is not UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<std::size_t> Utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::optional<platform::Utf8Char> c = platform::DecodeUtf8At(s, i);
        if (!c) return std::nullopt;
        units += c->value >= 0x10000 ? 2 : 1;
        i += c->length;
    }
    return units;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::vector<SecretString> ParsePasswordList(const SecretString& text) {
    std::vector<SecretString> passwords;
    std::string_view rest(text);
    // A byte order mark, as Windows' Notepad may write, is not part of the first password.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    for (int number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        const std::optional<std::size_t> length = Utf16Length(line);
        if (!length)
            throw UsageError("パスワードファイルの " + std::to_string(number) + " 行目が UTF-8 ではありません");
        if (*length > kMaxPasswordLength)
            throw UsageError("パスワードファイルの " + std::to_string(number) +
                             " 行目のパスワードが長すぎます (255 文字まで)");
        passwords.emplace_back(line.data(), line.size());
    }
    return passwords;
}

std::vector<SecretString> ReadPasswordList(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> opened;
    std::FILE* file = stdin;
    if (path != "-") {
#ifdef _WIN32
        opened.reset(_wfopen(platform::Widen(path).c_str(), L"rb"));
#else
        opened.reset(std::fopen(path.c_str(), "rb"));
#endif
        if (!opened) throw UsageError("パスワードファイル '" + path + "' を開けません");
        file = opened.get();
    } else {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    }
    // Unbuffered, so that no copy of the passwords stays in a buffer of the
    // C library; the chunk and the text wipe themselves.
    std::setvbuf(file, nullptr, _IONBF, 0);
    SecretString text;
    SecretString chunk(4096, '\0');
    while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file)) text.append(chunk.data(), n);
    if (std::ferror(file)) {
        throw UsageError(path == "-" ? std::string("標準入力からパスワードを読み取れません")
                                     : "パスワードファイル '" + path + "' を読み取れません");
    }
    return ParsePasswordList(text);
}

}  // namespace cli

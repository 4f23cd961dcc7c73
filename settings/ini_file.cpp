/*
 * Makes each key read or written one pass over the whole file: load the bytes, parse them into an
 * IniDocument, then look up or change a single key. The integer and Boolean calls go through
 * ReadString and WriteString, so trimming, the length cut and the line-break check hold for them
 * too.
 */
#include "settings/ini_file.h"

#include "platform/error.h"
#include "platform/str_to_int.h"
#include "platform/text.h"
#include "settings/ini_document.h"
#include "settings/settings_file_io.h"

namespace settings {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Blanks go first and quotation marks second, so blanks inside the marks survive: a value of " a "
// in quotes keeps both of its spaces.
std::string ValueText(std::string_view value) {
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    // A lone quotation mark is both front and back; the size test keeps it from being taken for a
    // pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::u32string chars = platform::Utf8ToUtf32(value);
    // Counted in code points, not bytes, so the cut cannot split a UTF-8 sequence.
    if (chars.size() <= IniFile::kMaxValueLength) return std::string(value);
    chars.resize(IniFile::kMaxValueLength);
    return platform::Utf32ToUtf8(chars);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
    const auto bytes = ReadFileBytes(path_);
    if (!bytes) return def;
    const auto value = IniDocument(*bytes).Value(section, key);
    return value ? ValueText(*value) : def;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    return platform::TryStrToInt(ReadString(section, key, "")).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // The default travels as 1 or 0 so that it survives the comparison: "2" gives true, "abc"
    // gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Checked before the file is read, so a refused write has touched nothing.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        throw platform::Error(CannotWriteMessage(path_));
    // An existing file that cannot be read raises here; taken for a missing one, it would be
    // replaced by a document holding just this key.
    const auto bytes = ReadFileForUpdate(path_);
    IniDocument document = bytes ? IniDocument(*bytes) : IniDocument();
    document.Set(section, key, value);
    WriteFileBytes(path_, document.Bytes());
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace settings

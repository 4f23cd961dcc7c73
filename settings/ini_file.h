#pragma once
// A settings file in the format of the Windows private-profile functions.
// Every read and every write is a complete operation on the file, as with
// those functions: nothing is held open or cached between two keys.
//
// Section and key names match without regard to case. Reading a key gives its
// value with blanks around it and one pair of enclosing quotation marks
// dropped, cut to its first 2047 characters. Writing a key changes its line
// in place, adds it at the end of its section, or adds the section with the
// key at the end of the file (creating the file); every other line stays as
// it was, byte for byte.
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

class IniFile {
public:
    // The longest value a read gives, in characters.
    static constexpr std::size_t kMaxValueLength = 2047;

    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // The default when the file, the section or the key is absent.
    std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
    // platform::TryStrToInt on the value; the default for anything else.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // The value as an integer, 0 false and any other integer true; the
    // default for anything that is not an integer.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Each raises platform::Error "<path> に書き込めません" and leaves the file
    // untouched when the key cannot be written. A value holding a line break
    // cannot be written: it would become lines of its own.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string path_;
};

}  // namespace settings

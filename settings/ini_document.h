#pragma once
// The lines of a settings file in the private-profile format, edited one key
// at a time. Lines that an edit does not touch are written back as the bytes
// they were read as.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/text_encoding.h"

namespace settings {

class IniDocument {
public:
    // A file that does not exist yet: UTF-8 without a byte-order mark.
    IniDocument();
    // The bytes of an existing file, in whichever encoding they come.
    explicit IniDocument(std::string_view bytes);

    // The text after the first "=" of the key's line, as it stands; nothing
    // when the section or the key is absent. Names match without regard to case.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Sets the key's line to key=value: in place when present, at the end of
    // its section when missing, with a new section at the end of the file
    // when the section is missing.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // In the encoding the file was read in when every character fits, else
    // the whole file as UTF-8.
    std::string Bytes() const;
    Encoding SourceEncoding() const { return encoding_; }

private:
    struct Line {
        std::string text;                // UTF-8, without the line break
        std::optional<std::string> raw;  // the bytes read, while unchanged
        std::string lineBreak;           // "\r\n", "\n" or "" (last line)
    };
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    void Insert(std::size_t at, std::string text);
    std::optional<std::string> Serialise(Encoding encoding, bool useRaw) const;

    Encoding encoding_ = kPlainEncoding;
    std::vector<Line> lines_;
    std::string newLine_;
};

}  // namespace settings

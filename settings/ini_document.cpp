/*
 * Holds an INI file as a list of lines, so that editing one key leaves the other lines as they
 * were. The constructor splits the bytes and keeps, for each line, its raw bytes, decoded text and
 * line break. Value and Set find a section header first and then search up to the next header. Set
 * drops the raw bytes of a line it changes, and Bytes joins raw lines with newly encoded ones.
 */
#include "settings/ini_document.h"

#include "platform/text.h"

namespace settings {

namespace {

// Line feed is left out because lines are already split at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The name of a "[name]" line, blanks around it dropped.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (!line.starts_with('[')) return std::nullopt;
    // Takes the last bracket, so "[a]b]" names "a]b", while text after it is ignored.
    const auto close = line.rfind(']');
    if (close == std::string_view::npos || close == 0) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

struct Entry {
    std::string_view name;
    std::string_view value;
};

// Returns views into the given line, valid only while that text is unchanged. A header is never an
// entry, even with an equals sign in its name.
std::optional<Entry> KeyEntry(std::string_view line) {
    if (SectionName(line)) return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const auto name = Trim(line.substr(0, eq));
    if (name.empty()) return std::nullopt;
    // The value starts right after the first equals sign and keeps its blanks: "a = 1" gives the
    // name "a" and the value " 1".
    return Entry{name, line.substr(eq + 1)};
}

#ifdef _WIN32
constexpr std::string_view kNativeNewLine = "\r\n";
#else
constexpr std::string_view kNativeNewLine = "\n";
#endif

}  // namespace

IniDocument::IniDocument() : newLine_(kNativeNewLine) {}

IniDocument::IniDocument(std::string_view bytes) : encoding_(DetectEncoding(bytes)) {
    bytes.remove_prefix(ByteOrderMark(encoding_).size());
    const std::size_t unit = UnitSize(encoding_);
    // Line feed and carriage return as code units of this encoding; in code
    // page 932 neither byte occurs inside a double-byte character.
    const std::string lf = *Encode("\n", encoding_), cr = *Encode("\r", encoding_);
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Steps by whole code units, so the UTF-16LE bytes 41 0A 00 4E do not show a false line
        // feed across two characters.
        std::size_t end = start;
        while (end + unit <= bytes.size() && bytes.substr(end, unit) != lf) end += unit;
        Line line;
        std::size_t body = end, next = bytes.size();
        if (end + unit <= bytes.size()) {
            next = end + unit;
            line.lineBreak = "\n";
            // The first test keeps the look back inside this line; on an empty first line end -
            // unit would wrap below zero.
            if (end >= start + unit && bytes.substr(end - unit, unit) == cr) {
                body = end - unit;
                line.lineBreak = "\r\n";
            }
        } else {
            // Takes in a last incomplete unit too: with 5 bytes of UTF-16 and no break, end stops
            // at 4 but the body runs to 5.
            body = bytes.size();
        }
        line.raw = std::string(bytes.substr(start, body - start));
        line.text = Decode(*line.raw, encoding_);
        // The first break found sets the style for lines added later, even in a file that mixes
        // styles.
        if (newLine_.empty() && !line.lineBreak.empty()) newLine_ = line.lineBreak;
        lines_.push_back(std::move(line));
        start = next;
    }
    if (newLine_.empty()) newLine_ = kNativeNewLine;
}

// The first section of that name wins; a later one with the same name is not searched.
std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].text);
        if (name && platform::EqualsIgnoreCase(*name, section)) return i;
    }
    return std::nullopt;
}

// Returns the index of the next header, or the line count for the last section.
std::size_t IniDocument::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i].text)) ++i;
    return i;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
    const auto header = FindSection(section);
    if (!header) return std::nullopt;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const auto entry = KeyEntry(lines_[i].text);
        if (entry && platform::EqualsIgnoreCase(entry->name, key)) return std::string(entry->value);
    }
    return std::nullopt;
}

void IniDocument::Insert(std::size_t at, std::string text) {
    // The line before the new one may be the file's last line without a break.
    if (at > 0 && lines_[at - 1].lineBreak.empty()) {
        Line& last = lines_[at - 1];
        last.lineBreak = newLine_;
        // A file cut inside a code unit (odd UTF-16): kept as they are, its
        // bytes would shift every following unit and hide the new lines.
        if (last.raw && last.raw->size() % UnitSize(encoding_) != 0) last.raw.reset();
    }
    // A new line has no raw bytes, so Serialise has to encode its text.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), std::nullopt, newLine_});
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto header = FindSection(section);
    if (!header) {
        // The header goes in first, and both calls append at the end, so the key lands directly
        // below it.
        Insert(lines_.size(), "[" + std::string(section) + "]");
        Insert(lines_.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const auto entry = KeyEntry(lines_[i].text);
        if (entry && platform::EqualsIgnoreCase(entry->name, key)) {
            // entry->name points into the text being replaced; the new string is complete before
            // the assignment. Blanks around the name go: "a = 1" set to 2 becomes "a=2".
            lines_[i].text = std::string(entry->name) + "=" + std::string(value);
            // Otherwise Serialise would write the old bytes again.
            lines_[i].raw.reset();
            return;
        }
    }
    // After the section's last line that is not blank, so that a blank line
    // separating it from the next section stays where it is.
    std::size_t at = end;
    while (at > *header + 1 && Trim(lines_[at - 1].text).empty()) --at;
    Insert(at, std::string(key) + "=" + std::string(value));
}

// Returns nullopt when a line's text does not fit the encoding. Raw bytes may be used only with
// the document's own encoding.
std::optional<std::string> IniDocument::Serialise(Encoding encoding, bool useRaw) const {
    std::string out(ByteOrderMark(encoding));
    for (const Line& line : lines_) {
        if (useRaw && line.raw) {
            out += *line.raw;
        } else {
            const auto text = Encode(line.text, encoding);
            if (!text) return std::nullopt;
            out += *text;
        }
        out += *Encode(line.lineBreak, encoding);
    }
    return out;
}

std::string IniDocument::Bytes() const {
    if (auto same = Serialise(encoding_, true)) return *same;
    // Reached when an edited line does not fit the file's encoding. The whole document is then
    // written from its text, since raw bytes in the old encoding cannot be mixed with UTF-8.
    return *Serialise(Encoding::Utf8, false);
}

}  // namespace settings

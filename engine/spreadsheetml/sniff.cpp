/*
 * Tells from the first bytes of a file whether it is an XML spreadsheet or HTML. Both tests reduce
 * the head to single-byte text with AsciiView, skip what may precede the first element with
 * SkipProlog, and then look at the markup found there. A head that ends inside the prolog gives
 * false in both. IsUtf16 looks at the raw bytes and also serves AsciiView.
 */
#include "engine/spreadsheetml/sniff.h"

#include <cctype>
#include <string>

#include "engine/spreadsheetml/namespaces.h"

namespace engine::spreadsheetml {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The head as single-byte text: UTF-8 without its BOM, UTF-16 reduced to
// its ASCII characters (anything else becomes '?'); markup is all ASCII.
std::string AsciiView(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") return std::string(head.substr(3));
    if (!IsUtf16(head)) return std::string(head);
    // The mark FF FE means the low byte comes first.
    const bool little = head[0] == '\xFF';
    std::string text;
    // Starts after the two-byte mark; an odd byte at the end of a cut-off head is dropped.
    for (std::size_t i = 2; i + 1 < head.size(); i += 2) {
        const unsigned char low = static_cast<unsigned char>(head[little ? i : i + 1]);
        const unsigned char high = static_cast<unsigned char>(head[little ? i + 1 : i]);
        // With the low byte first, 3C 00 becomes '<'. One '?' stands for each other 16-bit unit,
        // so no foreign character can pass for markup.
        text.push_back(high == 0 && low < 0x80 ? static_cast<char>(low) : '?');
    }
    return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // Only `text` is lowered, so `prefix` must be given in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// Skips blanks, the XML declaration, processing instructions, comments and
// (for the markup test) a document type declaration; npos when the head
// ends inside one of them.
std::size_t SkipProlog(std::string_view text, bool doctype) {
    std::size_t at = SkipBlanks(text, 0);
    for (;;) {
        std::string_view rest = text.substr(at);
        std::size_t end = std::string_view::npos;
        if (rest.substr(0, 2) == "<?") {
            end = rest.find("?>");
            if (end != std::string_view::npos) end += 2;
        } else if (rest.substr(0, 4) == "<!--") {
            end = rest.find("-->");
            if (end != std::string_view::npos) end += 3;
        } else if (doctype && StartsWithNoCase(rest, "<!doctype")) {
            const std::size_t bracket = rest.find('[');
            const std::size_t close = rest.find('>');
            // Without a bracket npos is the larger value, so the declaration ends at the first
            // '>'. A '[' before that '>' opens an internal subset, which can hold '>' itself, so
            // "]>" is searched for instead.
            end = bracket < close ? rest.find("]>", bracket) : close;
            if (end != std::string_view::npos) end += bracket < close ? 2 : 1;
        } else {
            return at;
        }
        if (end == std::string_view::npos) return std::string_view::npos;
        at = SkipBlanks(text, at + end);
    }
}

// The value of attribute `name` in a start tag, if it is there.
std::string_view AttributeValue(std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // A blank must come before the name and '=' after it, blanks allowed: looking for "xmlns"
        // passes over "xmlns:x" because a colon follows.
        const bool startsName = at > 0 && IsBlank(tag[at - 1]);
        std::size_t i = SkipBlanks(tag, at + name.size());
        // Moves on before the checks, so that each `continue` resumes behind this match.
        at += name.size();
        if (!startsName || i >= tag.size() || tag[i] != '=') continue;
        i = SkipBlanks(tag, i + 1);
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const std::size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) return {};
        return tag.substr(i + 1, close - i - 1);
    }
    return {};
}

}  // namespace

bool IsUtf16(std::string_view head) {
    return head.size() >= 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
}

bool IsSpreadsheetMl(std::string_view head) {
    const std::string text = AsciiView(head);
    const std::size_t at = SkipProlog(text, true);
    if (at == std::string::npos || at >= text.size() || text[at] != '<') return false;
    std::size_t nameEnd = at + 1;
    while (nameEnd < text.size() && !IsBlank(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/') ++nameEnd;
    const std::string_view qname = std::string_view(text).substr(at + 1, nameEnd - at - 1);
    const std::size_t colon = qname.find(':');
    const std::string_view local = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    if (local != "Workbook") return false;
    const std::size_t tagEnd = text.find('>', nameEnd);
    // The head may end inside the start tag; then all that is left of it is searched.
    const std::string_view tag = std::string_view(text).substr(nameEnd, tagEnd == std::string::npos ? std::string::npos : tagEnd - nameEnd);
    const std::string declaration =
        colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(qname.substr(0, colon));
    // The prefix decides which declaration counts: "ss:Workbook" needs "xmlns:ss", a plain
    // "Workbook" needs "xmlns". A Workbook element bound to another namespace is refused.
    return AttributeValue(tag, declaration) == kSpreadsheetNs;
}

bool IsHtml(std::string_view head) {
    const std::string text = AsciiView(head);
    // The document type is not skipped here, as "<!doctype html" is one of the openings looked
    // for.
    const std::size_t at = SkipProlog(text, false);
    if (at == std::string::npos) return false;
    const std::string_view rest = std::string_view(text).substr(at);
    for (std::string_view start : {"<html", "<!doctype html", "mime-version:", "<head", "<body", "<table", "<meta"}) {
        if (!StartsWithNoCase(rest, start)) continue;
        // This one is a header line and not a tag, so the check of the next character does not
        // apply.
        if (start == "mime-version:") return true;
        // A whole tag name, not the start of a longer one ("<tables").
        const char next = rest.size() > start.size() ? rest[start.size()] : '>';
        // A head that ends right after the name passes too, as `next` is then '>'.
        if (IsBlank(next) || next == '>' || next == '/') return true;
    }
    return false;
}

}  // namespace engine::spreadsheetml

#include "engine/spreadsheetml/element_walker.h"

#include <array>
#include <cctype>
#include <cstring>

#include "engine/ooxml/xml_scanner.h"

namespace engine::spreadsheetml {

namespace {

// Never shown for a file being opened (the full parser reads it then); only
// when the check of a written file cannot walk it.
[[noreturn]] void Refuse() { throw WalkRefused("XML の形式を確かめられません"); }

// Byte classes: what may go on unexamined, what ends a run, what starts a
// UTF-8 sequence, what XML 1.0 forbids (control characters).
enum : unsigned char { kPlain = 0, kStop = 1, kHigh = 2, kBad = 3 };
using Table = std::array<unsigned char, 256>;

constexpr Table Classes(std::string_view stops) {
    Table t{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x80) t[c] = kHigh;
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') t[c] = kBad;
        else t[c] = kPlain;
    }
    for (char c : stops) t[static_cast<unsigned char>(c)] = kStop;
    return t;
}

constexpr Table kText = Classes("<&]");
constexpr Table kAttribute = Classes("<&\"'");
constexpr Table kComment = Classes("-");
constexpr Table kCdata = Classes("]");
constexpr Table kInstruction = Classes("?");

constexpr std::array<bool, 256> NameChars(bool start) {
    std::array<bool, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    t['_'] = true;
    if (!start) {
        for (int c = '0'; c <= '9'; ++c) t[c] = true;
        t['-'] = t['.'] = true;
    }
    return t;
}
constexpr auto kNameStart = NameChars(true);
constexpr auto kNameChar = NameChars(false);

constexpr std::size_t kMaxName = 256;
constexpr std::size_t kMaxAttributes = 32;

unsigned char U(char c) { return static_cast<unsigned char>(c); }
bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && IsBlank(*p)) ++p;
    return p;
}

// The length of the XML character whose UTF-8 sequence starts at p (a byte
// of 0x80 or more); 0 when its bytes go on past `end`.
std::size_t Utf8(const char* at, const char* end) {
    const auto* p = reinterpret_cast<const unsigned char*>(at);
    const unsigned c = p[0];
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;       // overlong
        else if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;       // overlong
        else if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        Refuse();
    }
    if (static_cast<std::size_t>(end - at) < n) return 0;
    if (p[1] < lo || p[1] > hi) Refuse();
    for (std::size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) Refuse();
    if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) Refuse();  // U+FFFE, U+FFFF
    return n;
}

// Characters from p up to the first byte `table` stops at: its position, or
// nullptr when the bytes end first.
const char* Chars(const char* p, const char* end, const Table& table) {
    while (p < end) {
        switch (table[U(*p)]) {
            case kPlain: ++p; break;
            case kStop: return p;
            case kHigh: {
                const std::size_t n = Utf8(p, end);
                if (n == 0) return nullptr;
                p += n;
                break;
            }
            default: Refuse();
        }
    }
    return nullptr;
}

// At '&': the end of a reference the parser takes, nullptr when it goes on
// past `end`. Character references of any value up to 12 digits are taken:
// those XML forbids the reader hands on as a tab (char_refs.h).
const char* Reference(const char* p, const char* end) {
    const char* q = p + 1;
    if (q == end) return nullptr;
    if (*q == '#') {
        if (++q == end) return nullptr;
        const bool hex = *q == 'x';
        if (hex && ++q == end) return nullptr;
        const char* digits = q;
        while (q < end && (std::isdigit(U(*q)) || (hex && std::isxdigit(U(*q))))) ++q;
        if (q - digits > 12) Refuse();
        if (q == end) return nullptr;
        if (q == digits || *q != ';') Refuse();
        return q + 1;
    }
    while (q < end && q - p <= 5 && std::isalpha(U(*q))) ++q;
    if (q == end && q - p <= 5) return nullptr;
    if (q == end || *q != ';') Refuse();
    const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
    if (name != "lt" && name != "gt" && name != "amp" && name != "quot" && name != "apos") Refuse();
    return q + 1;
}

// A qualified name of ASCII name characters (at most one colon, inside);
// nullptr when it may go on past `end`.
const char* QName(const char* p, const char* end, std::size_t& colon) {
    if (p == end) return nullptr;
    if (!kNameStart[U(*p)]) Refuse();
    const char* q = p + 1;
    while (q < end && kNameChar[U(*q)]) ++q;
    if (q < end && *q == ':') {
        colon = static_cast<std::size_t>(q - p);
        if (++q == end) return nullptr;
        if (!kNameStart[U(*q)]) Refuse();
        while (q < end && kNameChar[U(*q)]) ++q;
        if (q < end && *q == ':') Refuse();
    } else {
        colon = static_cast<std::size_t>(q - p);
    }
    if (q == end) return nullptr;
    if (static_cast<std::size_t>(q - p) > kMaxName) Refuse();
    return q;
}

bool StartsWithXml(std::string_view s) {
    return s.size() >= 3 && (s[0] | 0x20) == 'x' && (s[1] | 0x20) == 'm' && (s[2] | 0x20) == 'l';
}

}  // namespace

ElementWalker::ElementWalker() {
    names_.reserve(1024);
    ends_.reserve(64);
}

const char* ElementWalker::Walk(const char* p, const char* end) {
    stop_ = Stop::NeedMore;
    while (p < end) {
        // Character data: most bytes of a table.
        while (p < end && kText[U(*p)] == kPlain) ++p;
        if (p == end) break;
        switch (kText[U(*p)]) {
            case kStop: break;
            case kHigh: {
                const std::size_t n = Utf8(p, end);
                if (n == 0) return p;
                p += n;
                continue;
            }
            default: Refuse();
        }
        if (*p == '&') {
            const char* q = Reference(p, end);
            if (!q) return p;
            p = q;
        } else if (*p == ']') {
            if (end - p < 3) return p;
            if (p[1] == ']' && p[2] == '>') Refuse();
            ++p;
        } else {
            if (inTable_ && end - p >= 2 && p[1] == '/' && ends_.size() == 3) {
                inTable_ = false;
                stop_ = Stop::TableEnd;
                return p;
            }
            const char* q = Markup(p, end);
            if (!q) {
                if (static_cast<std::size_t>(end - p) > kMaxWalkedToken) Refuse();
                return p;
            }
            if (static_cast<std::size_t>(q - p) > kMaxWalkedToken) Refuse();
            p = q;
            if (stop_ == Stop::TableStart) return p;
        }
    }
    return p;
}

const char* ElementWalker::Markup(const char* p, const char* end) {
    if (end - p < 2) return nullptr;
    switch (p[1]) {
        case '/': return EndTag(p, end);
        case '?': return Instruction(p, end);
        case '!': {
            static constexpr std::string_view kOpen = "<!--", kCdataOpen = "<![CDATA[";
            const std::string_view head(p, std::min<std::size_t>(static_cast<std::size_t>(end - p), kCdataOpen.size()));
            if (head.substr(0, kOpen.size()) == kOpen) return Comment(p + kOpen.size(), end);
            if (head == kCdataOpen) {
                if (ends_.empty()) Refuse();
                return Cdata(p + kCdataOpen.size(), end);
            }
            // A DTD, or the start of one of the above still to come.
            if (head.size() < kCdataOpen.size() && (kOpen.substr(0, head.size()) == head ||
                                                    kCdataOpen.substr(0, head.size()) == head))
                return nullptr;
            Refuse();
        }
        default: return StartTag(p, end);
    }
}

const char* ElementWalker::StartTag(const char* p, const char* end) {
    if (rootSeen_ && ends_.empty()) Refuse();  // a second root
    std::size_t colon = 0;
    const char* q = QName(p + 1, end, colon);
    if (!q) return nullptr;
    const Name element{p + 1, static_cast<std::size_t>(q - p - 1), colon};
    std::array<Name, kMaxAttributes> attributes;
    std::size_t count = 0;
    // The declarations of a tag that turns out incomplete or wrong are undone.
    struct Undo {
        std::vector<Binding>& bindings;
        std::size_t size;
        bool keep = false;
        ~Undo() {
            if (!keep) bindings.resize(size);
        }
    } undo{bindings_, bindings_.size()};
    bool empty = false;
    for (;;) {
        const char* blanks = q;
        q = SkipBlanks(q, end);
        if (q == end) return nullptr;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == end) return nullptr;
            if (q[1] != '>') Refuse();
            q += 2;
            empty = true;
            break;
        }
        if (q == blanks || count == kMaxAttributes) Refuse();
        const char* name = q;
        q = QName(q, end, colon);
        if (!q) return nullptr;
        const Name attribute{name, static_cast<std::size_t>(q - name), colon};
        q = SkipBlanks(q, end);
        if (q == end) return nullptr;
        if (*q != '=') Refuse();
        q = SkipBlanks(q + 1, end);
        if (q == end) return nullptr;
        if (*q != '"' && *q != '\'') Refuse();
        const char* value = q + 1;
        q = AttributeValue(value, end, *q);
        if (!q) return nullptr;
        attributes[count++] = attribute;
        // Namespace declarations, in scope for this element's own names too.
        const std::string_view prefix = attribute.Prefix(), local = attribute.Local();
        const bool declaresDefault = prefix.empty() && local == "xmlns";
        if (declaresDefault || prefix == "xmlns") {
            const std::string_view uri(value, static_cast<std::size_t>(q - 1 - value));
            const std::string_view declared = declaresDefault ? std::string_view() : local;
            // Entities in a URI, prefixes and namespaces the parser reserves,
            // and a prefix undeclared: the parser's to judge.
            if (uri.find('&') != std::string_view::npos || StartsWithXml(declared) ||
                uri.find("www.w3.org/XML/1998/namespace") != std::string_view::npos ||
                uri.find("www.w3.org/2000/xmlns") != std::string_view::npos || (!declaresDefault && uri.empty()))
                Refuse();
            bindings_.push_back({std::string(declared), std::string(uri), ends_.size() + 1});
        }
    }
    CheckNames(element, attributes.data(), count);
    rootSeen_ = true;
    if (empty) return q;  // its declarations end with it
    if (ends_.size() + 1 >= static_cast<std::size_t>(ooxml::kMaxXmlDepth)) Refuse();
    undo.keep = true;
    names_.append(element.data, element.size);
    ends_.push_back(names_.size());
    if (ends_.size() == 3 && element.Local() == "Table") {
        const std::string_view parent(names_.data() + ends_[0], ends_[1] - ends_[0]);
        const auto parentColon = parent.find(':');
        if ((parentColon == std::string_view::npos ? parent : parent.substr(parentColon + 1)) == "Worksheet") {
            inTable_ = true;
            stop_ = Stop::TableStart;
        }
    }
    return q;
}

const char* ElementWalker::AttributeValue(const char* p, const char* end, char quote) {
    for (;;) {
        p = Chars(p, end, kAttribute);
        if (!p) return nullptr;
        if (*p == quote) return p + 1;
        if (*p == '<') Refuse();
        if (*p == '&') {
            const char* q = Reference(p, end);
            if (!q) return nullptr;
            p = q;
        } else {
            ++p;  // the other quote
        }
    }
}

void ElementWalker::CheckNames(const Name& element, const Name* attributes, std::size_t count) {
    const std::string_view elementPrefix = element.Prefix();
    if (!elementPrefix.empty() && (StartsWithXml(elementPrefix) || !Uri(elementPrefix))) Refuse();
    for (std::size_t i = 0; i < count; ++i) {
        const Name& a = attributes[i];
        const std::string_view prefix = a.Prefix();
        if (!prefix.empty() && prefix != "xmlns" && prefix != "xml" && !Uri(prefix)) Refuse();
        for (std::size_t j = 0; j < i; ++j) {
            const Name& b = attributes[j];
            if (a.size == b.size && std::memcmp(a.data, b.data, a.size) == 0) Refuse();
            // Two prefixes for one namespace make the same attribute.
            if (!prefix.empty() && !b.Prefix().empty() && a.Local() == b.Local()) {
                if (prefix == "xml" || prefix == "xmlns" || b.Prefix() == "xml" || b.Prefix() == "xmlns") Refuse();
                if (*Uri(prefix) == *Uri(b.Prefix())) Refuse();
            }
        }
    }
}

const std::string* ElementWalker::Uri(std::string_view prefix) const {
    for (auto b = bindings_.rbegin(); b != bindings_.rend(); ++b)
        if (b->prefix == prefix) return &b->uri;
    return nullptr;
}

std::string_view ElementWalker::Top() const {
    const std::size_t from = ends_.size() > 1 ? ends_[ends_.size() - 2] : 0;
    return std::string_view(names_).substr(from, ends_.back() - from);
}

const char* ElementWalker::EndTag(const char* p, const char* end) {
    if (ends_.empty()) Refuse();
    // Nearly always the name of the open element, checked when it opened:
    // compared, not read again.
    const std::string_view top = Top();
    const char* q = p + 2;
    if (static_cast<std::size_t>(end - q) > top.size() && std::memcmp(q, top.data(), top.size()) == 0 &&
        !kNameChar[U(q[top.size()])] && q[top.size()] != ':') {
        q += top.size();
    } else {
        std::size_t colon = 0;
        q = QName(q, end, colon);
        if (!q) return nullptr;
        Refuse();  // another name
    }
    q = SkipBlanks(q, end);
    if (q == end) return nullptr;
    if (*q != '>') Refuse();
    ends_.pop_back();
    names_.resize(ends_.empty() ? 0 : ends_.back());
    while (!bindings_.empty() && bindings_.back().depth > ends_.size()) bindings_.pop_back();
    return q + 1;
}

const char* ElementWalker::Comment(const char* p, const char* end) {
    for (;;) {
        p = Chars(p, end, kComment);
        if (!p || end - p < 3) return nullptr;
        if (p[1] != '-') {
            ++p;
            continue;
        }
        if (p[2] != '>') Refuse();  // "--" inside a comment
        return p + 3;
    }
}

const char* ElementWalker::Cdata(const char* p, const char* end) {
    for (;;) {
        p = Chars(p, end, kCdata);
        if (!p || end - p < 3) return nullptr;
        if (p[1] == ']' && p[2] == '>') return p + 3;
        ++p;
    }
}

const char* ElementWalker::Instruction(const char* p, const char* end) {
    std::size_t colon = 0;
    const char* q = QName(p + 2, end, colon);
    if (!q) return nullptr;
    const std::string_view target(p + 2, static_cast<std::size_t>(q - p - 2));
    if (colon != target.size()) Refuse();
    // The XML declaration is the parser's to judge in the prolog; anywhere
    // else an instruction of that name is wrong.
    if (target.size() == 3 && StartsWithXml(target) && (rootSeen_ || !ends_.empty())) Refuse();
    if (*q != '?') {
        if (!IsBlank(*q)) Refuse();
    }
    for (;;) {
        q = Chars(q, end, kInstruction);
        if (!q || end - q < 2) return nullptr;
        if (q[1] == '>') return q + 2;
        ++q;
    }
}

}  // namespace engine::spreadsheetml

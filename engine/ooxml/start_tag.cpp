/*
 * Works on the tag's own characters by offset: Parse scans the text into attribute positions, and
 * Set and Remove splice at those positions, so whatever lies outside the splice keeps its bytes.
 * The offsets and name views refer to the current text and go stale with the first splice, which
 * is why both editors parse afresh and return after a single change.
 */
#include "engine/ooxml/start_tag.h"

#include <algorithm>

namespace engine::ooxml {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

StartTag::StartTag(std::string text) : text_(std::move(text)) {}

bool StartTag::SelfClosing() const { return text_.size() >= 2 && text_[text_.size() - 2] == '/'; }

std::string StartTag::OpenText() const {
    if (!SelfClosing()) return text_;
    // Cuts the two characters of "/>", then the blanks before them: <p:v a="1" /> becomes <p:v
    // a="1">.
    std::string s = text_.substr(0, text_.size() - 2);
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
    return s + ">";
}

std::vector<StartTag::Attr> StartTag::Parse() const {
    std::vector<Attr> attrs;
    std::size_t i = 1;
    while (i < text_.size() && !IsBlank(text_[i]) && text_[i] != '>' && text_[i] != '/') ++i;
    for (;;) {
        const std::size_t blanks = i;
        while (i < text_.size() && IsBlank(text_[i])) ++i;
        if (i >= text_.size() || text_[i] == '>' || text_[i] == '/') break;
        Attr a{};
        a.blanksBegin = blanks;
        a.begin = i;
        while (i < text_.size() && text_[i] != '=' && !IsBlank(text_[i])) ++i;
        a.name = std::string_view(text_).substr(a.begin, i - a.begin);
        while (i < text_.size() && text_[i] != '\'' && text_[i] != '"') ++i;
        if (i >= text_.size()) break;
        const char quote = text_[i++];
        a.valueBegin = i;
        while (i < text_.size() && text_[i] != quote) ++i;
        a.valueEnd = i;
        // One past the closing quote, so that erasing up to here takes the quote too.
        a.end = ++i;
        attrs.push_back(a);
    }
    return attrs;
}

std::size_t StartTag::ContentEnd() const {
    std::size_t e = text_.size() - (SelfClosing() ? 2 : 1);
    while (e > 0 && IsBlank(text_[e - 1])) --e;
    return e;
}

void StartTag::Set(std::string_view name, std::string_view value, std::span<const std::string_view> order) {
    const auto attrs = Parse();
    for (const Attr& a : attrs) {
        // Compares the name as written, prefix included, so "b" does not match xr:b.
        if (a.name == name) {
            text_.replace(a.valueBegin, a.valueEnd - a.valueBegin, value);
            return;
        }
    }
    const std::string attr = std::string(name) + "=\"" + std::string(value) + "\"";
    // Names missing from the order rank -1: a new one goes last, and existing ones are passed
    // over. With order a, b, c, d, adding c (2) to b, d stops at d (3).
    const auto rank = [&](std::string_view n) -> std::ptrdiff_t {
        const auto it = std::find(order.begin(), order.end(), n);
        return it == order.end() ? -1 : it - order.begin();
    };
    const auto mine = rank(name);
    if (mine >= 0) {
        for (const Attr& a : attrs) {
            if (rank(a.name) > mine) {
                text_.insert(a.begin, attr + " ");
                return;
            }
        }
    }
    text_.insert(ContentEnd(), " " + attr);
}

void StartTag::Remove(std::string_view name) {
    for (const Attr& a : Parse()) {
        if (a.name == name) {
            // Takes the blanks before the attribute; those after it still separate its neighbour.
            text_.erase(a.blanksBegin, a.end - a.blanksBegin);
            return;
        }
    }
}

}  // namespace engine::ooxml

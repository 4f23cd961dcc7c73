#pragma once
// A walk over a document's markup that keeps nothing but the open elements
// and their namespace prefixes: fast enough that a sheet's table of cells
// costs little more than reading its bytes, and as strict as the parser
// about what can move a tag (markup, attributes, references, characters,
// comments, CDATA, processing instructions, nesting, prefixes). What it
// cannot vouch for (a DTD, names beyond ASCII, huge tokens and the like)
// it refuses with WalkRefused: the caller then has the full parser read the
// document, whose answer stands.
//
// It stops right after the start tag of a worksheet's Table and right
// before the end tag that closes it, so that the caller can handle the
// table's content apart from the rest.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ooxml/error.h"

namespace engine::spreadsheetml {

class WalkRefused : public ooxml::Error {
public:
    using ooxml::Error::Error;
};

// A token (tag, comment, CDATA section, instruction) longer than this is
// left to the full parser.
inline constexpr std::size_t kMaxWalkedToken = 64 * 1024;

class ElementWalker {
public:
    enum class Stop {
        NeedMore,    // at the end, or at a token that goes on in the next bytes
        TableStart,  // just after a worksheet's <Table ...> start tag
        TableEnd,    // at the end tag that closes it (not yet walked)
    };

    ElementWalker();

    // Walks complete tokens from `p`; returns where it stopped and why.
    const char* Walk(const char* p, const char* end);
    Stop Stopped() const { return stop_; }
    // Whether every element opened has been closed (and one was).
    bool Closed() const { return rootSeen_ && ends_.empty(); }

private:
    struct Binding {
        std::string prefix, uri;
        std::size_t depth;
    };
    struct Name {
        const char* data;
        std::size_t size, colon;  // colon: size when there is none
        std::string_view Prefix() const { return {data, colon == size ? 0 : colon}; }
        std::string_view Local() const {
            return colon == size ? std::string_view(data, size) : std::string_view(data + colon + 1, size - colon - 1);
        }
    };

    const char* Markup(const char* p, const char* end);
    const char* StartTag(const char* p, const char* end);
    const char* EndTag(const char* p, const char* end);
    const char* Comment(const char* p, const char* end);
    const char* Cdata(const char* p, const char* end);
    const char* Instruction(const char* p, const char* end);
    const char* AttributeValue(const char* p, const char* end, char quote);
    const std::string* Uri(std::string_view prefix) const;
    void CheckNames(const Name& element, const Name* attributes, std::size_t count);
    std::string_view Top() const;

    Stop stop_ = Stop::NeedMore;
    std::string names_;              // the open elements' names, one after the other
    std::vector<std::size_t> ends_;  // where each ends in names_
    std::vector<Binding> bindings_;  // namespace prefixes in scope, innermost last
    bool rootSeen_ = false;
    bool inTable_ = false;
};

}  // namespace engine::spreadsheetml

#pragma once
// A forward-only XML scanner over expat that reports elements with their
// exact byte position in the document, so that an editor can copy the text
// around them unchanged. Documents with a DOCTYPE or any entity declaration
// are refused: a workbook part never needs one, and they are the way to
// expansion attacks.
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "engine/ooxml/part_encoding.h"

namespace engine::ooxml {

struct XmlName {
    std::string_view ns;      // namespace URI, empty when none
    std::string_view local;
    std::string_view prefix;  // as written in the document, empty when none
};

struct XmlAttribute {
    XmlName name;
    std::string_view value;  // entities already replaced
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // offset/length: the bytes of the start tag ("<a ...>" or "<a .../>").
    virtual void StartElement(const XmlName& name, std::span<const XmlAttribute> attributes,
                              std::uint64_t offset, std::uint64_t length) = 0;
    // offset/length: the bytes of the end tag; length 0 for an empty element
    // ("<a/>"), whose end is at offset.
    virtual void EndElement(const XmlName& name, std::uint64_t offset, std::uint64_t length) = 0;
};

// Workbook parts nest a few dozen levels at most; a deeper document is
// refused, so that a crafted one cannot grow the parser's element stack
// with every few bytes of input.
inline constexpr int kMaxXmlDepth = 256;

class XmlScanner {
public:
    explicit XmlScanner(XmlHandler& handler);
    ~XmlScanner();
    XmlScanner(const XmlScanner&) = delete;
    XmlScanner& operator=(const XmlScanner&) = delete;

    // Feeds the next bytes; `last` on the final chunk. Raises ooxml::Error
    // on malformed or refused XML, or rethrows what a handler raised.
    void Feed(const char* data, std::size_t size, bool last);
    // Called from a handler: no further events are reported.
    void Stop();
    bool Stopped() const { return stopped_; }
    // The document's encoding, known from its first two bytes on: the
    // offsets reported are of its bytes, and the tags are in it.
    PartEncoding Encoding() const { return encoding_; }

    // Used by the expat callbacks.
    struct Callbacks;

private:
    void* parser_;
    XmlHandler& handler_;
    bool stopped_ = false;
    int depth_ = 0;
    const char* refusal_ = nullptr;
    std::exception_ptr failure_;
    std::string head_;  // the first bytes, until the encoding is known
    bool encodingKnown_ = false;
    PartEncoding encoding_ = PartEncoding::Bytes;
    std::string declared_;  // the encoding the XML declaration names
};

}  // namespace engine::ooxml

/*
 * Feeds XML to expat in chunks and passes each element, with its byte offset and length, to a
 * handler. Exceptions must not travel through expat's C frames, so the callbacks store a failure
 * or refusal and stop the parser, and Feed throws once XML_Parse has returned. A stop is final:
 * later Feed calls return at once, so a scanner serves one document, fed from its first byte.
 */
#include "engine/ooxml/xml_scanner.h"

#include <algorithm>
#include <random>

#include <expat.h>

#include <string>
#include <vector>

#include "engine/ooxml/error.h"

namespace engine::ooxml {

namespace {

// U+0001 is not a legal XML 1.0 character, so it cannot occur inside a name or namespace.
constexpr char kSeparator = '\x01';

// expat reports "uri<sep>local<sep>prefix", "uri<sep>local" or "local".
XmlName SplitName(const XML_Char* raw) {
    // The parts returned are views into `raw` and last only as long as expat's string, that is,
    // for the callback.
    std::string_view s(raw);
    const auto first = s.find(kSeparator);
    if (first == std::string_view::npos) return {{}, s, {}};
    XmlName name{s.substr(0, first), s.substr(first + 1), {}};
    const auto second = name.local.find(kSeparator);
    if (second != std::string_view::npos) {
        // The prefix must be taken before local is shortened, since both are cut from it. Writing
        // | for the separator, "urn:a|sheet|x" first gives local "sheet|x", then prefix "x" and
        // local "sheet".
        name.prefix = name.local.substr(second + 1);
        name.local = name.local.substr(0, second);
    }
    return name;
}

XML_Parser P(void* p) { return static_cast<XML_Parser>(p); }

}  // namespace

struct XmlScanner::Callbacks {
    static XmlScanner& Self(void* data) { return *static_cast<XmlScanner*>(data); }

    static void Refuse(XmlScanner& s, const char* what) {
        // The first reason wins: the DOCTYPE is reported before the entities declared in it, so a
        // document with both is refused for its DOCTYPE.
        if (!s.refusal_) s.refusal_ = what;
        s.stopped_ = true;
        XML_StopParser(P(s.parser_), XML_FALSE);
    }

    static void Start(void* data, const XML_Char* name, const XML_Char** atts) {
        XmlScanner& s = Self(data);
        // expat may still deliver an event after XML_StopParser, such as the end of an empty
        // element, and the handler must not see it.
        if (s.stopped_) return;
        try {
            if (++s.depth_ > kMaxXmlDepth)
                throw Error("XML の要素の入れ子が深すぎます（" + std::to_string(kMaxXmlDepth) + " 段を超えています）");
            std::vector<XmlAttribute> attributes;
            // expat passes names and values alternating in one array that ends with a null
            // pointer, hence the step of 2.
            for (int i = 0; atts[i]; i += 2) attributes.push_back({SplitName(atts[i]), atts[i + 1]});
            // Counted in bytes of the input as fed, across all chunks and before any conversion,
            // so they can index the raw text of the part.
            const auto offset = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(P(s.parser_)));
            const auto length = static_cast<std::uint64_t>(XML_GetCurrentByteCount(P(s.parser_)));
            s.handler_.StartElement(SplitName(name), attributes, offset, length);
        } catch (...) {
            // Kept for Feed to rethrow with its type intact.
            s.failure_ = std::current_exception();
            s.Stop();
        }
    }

    static void End(void* data, const XML_Char* name) {
        XmlScanner& s = Self(data);
        if (s.stopped_) return;
        --s.depth_;
        try {
            const auto offset = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(P(s.parser_)));
            const auto length = static_cast<std::uint64_t>(XML_GetCurrentByteCount(P(s.parser_)));
            s.handler_.EndElement(SplitName(name), offset, length);
        } catch (...) {
            s.failure_ = std::current_exception();
            s.Stop();
        }
    }

    static void Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        Refuse(Self(data), "DTD（DOCTYPE 宣言）");
    }

    static void XmlDecl(void* data, const XML_Char*, const XML_Char* encoding, int) {
        // expat passes null when the declaration names no encoding; declared_ then stays empty and
        // Feed uses its general message.
        if (encoding) Self(data).declared_ = encoding;
    }

    static void Entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*) {
        Refuse(Self(data), "エンティティ宣言");
    }
};

XmlScanner::XmlScanner(XmlHandler& handler) : parser_(XML_ParserCreateNS(nullptr, kSeparator)), handler_(handler) {
    if (!parser_) throw std::bad_alloc();
    // One random salt for the process instead of one fetched from the system
    // for every part: the attribute hashes stay unpredictable from outside.
    static const unsigned long salt = std::random_device{}();
    XML_SetHashSalt(P(parser_), salt);
    // Without triplets expat leaves the prefix out of the name, and SplitName would return it
    // empty.
    XML_SetReturnNSTriplet(P(parser_), 1);
    XML_SetUserData(P(parser_), this);
    XML_SetElementHandler(P(parser_), &Callbacks::Start, &Callbacks::End);
    XML_SetStartDoctypeDeclHandler(P(parser_), &Callbacks::Doctype);
    XML_SetEntityDeclHandler(P(parser_), &Callbacks::Entity);
    XML_SetXmlDeclHandler(P(parser_), &Callbacks::XmlDecl);
    // Never fetch or expand anything from outside the document.
    XML_SetParamEntityParsing(P(parser_), XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlScanner::~XmlScanner() { XML_ParserFree(P(parser_)); }

void XmlScanner::Stop() {
    if (stopped_) return;
    // XML_FALSE makes the stop final, not a pause that could be resumed.
    stopped_ = true;
    XML_StopParser(P(parser_), XML_FALSE);
}

void XmlScanner::Feed(const char* data, std::size_t size, bool last) {
    if (stopped_) return;
    if (!encodingKnown_) {
        // Collects the first two bytes even if they come in separate chunks. This happens before
        // XML_Parse, so the encoding is known by the first element callback.
        head_.append(data, std::min<std::size_t>(size, 2 - head_.size()));
        if (head_.size() == 2 || last) {
            encoding_ = EncodingOf(head_);
            encodingKnown_ = true;
        }
    }
    // expat takes int lengths; feed huge buffers in slices.
    constexpr std::size_t kSlice = 1 << 30;
    // Runs at least once, so an empty last chunk still reaches expat as final and a document cut
    // short is reported.
    do {
        const std::size_t n = size < kSlice ? size : kSlice;
        // Only the slice that uses up the last chunk is final: 2.5 GiB go in as 1, 1 and 0.5 GiB,
        // and the third ends the document.
        const bool final = last && n == size;
        const XML_Status status = XML_Parse(P(parser_), data, static_cast<int>(n), final ? XML_TRUE : XML_FALSE);
        // A stopped parser makes XML_Parse return an error as well, so the stored reasons and the
        // plain stop are looked at before the status. Otherwise a deliberate Stop would be
        // reported as malformed XML.
        if (failure_) std::rethrow_exception(failure_);
        if (refusal_)
            throw UnsafeXml(std::string("XML に ") + refusal_ + "が含まれているため、安全のため読み込みません");
        if (stopped_) return;
        if (status != XML_STATUS_OK) {
            // A declaration naming an encoding other than the one the bytes
            // are in (UTF-16 declared as UTF-8, or the other way round):
            // strict, as every XML reader is.
            if (XML_GetErrorCode(P(parser_)) == XML_ERROR_INCORRECT_ENCODING && !declared_.empty())
                throw Error("XML 宣言の文字コード「" + declared_ + "」が部品の文字コード（" + NameOf(encoding_) +
                            "）と合いません");
            const auto line = XML_GetCurrentLineNumber(P(parser_));
            throw Error("XML の形式が正しくありません（" + std::to_string(line) + " 行目: " +
                        XML_ErrorString(XML_GetErrorCode(P(parser_))) + "）");
        }
        data += n;
        size -= n;
    } while (size > 0);
}

}  // namespace engine::ooxml

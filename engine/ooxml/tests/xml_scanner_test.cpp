#include "engine/ooxml/xml_scanner.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ooxml/error.h"

namespace engine::ooxml {
namespace {

struct Recorder : XmlHandler {
    // Has to hold the scanned text before the first Feed, because the events take their tag bytes
    // from it.
    std::string doc;
    std::vector<std::string> events;
    void StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, std::uint64_t offset,
                      std::uint64_t length) override {
        std::string e = "start " + std::string(name.prefix) + "|" + std::string(name.local) + " " +
                        doc.substr(offset, length);
        for (const auto& a : attributes) e += " [" + std::string(a.name.local) + "=" + std::string(a.value) + "]";
        events.push_back(e);
    }
    void EndElement(const XmlName& name, std::uint64_t offset, std::uint64_t length) override {
        events.push_back("end " + std::string(name.local) + " " + std::to_string(offset) + " " +
                         doc.substr(offset, length));
    }
};

std::vector<std::string> Scan(const std::string& doc, std::size_t chunk) {
    Recorder r;
    r.doc = doc;
    XmlScanner scanner(r);
    // The piece that reaches the end is flagged as last: 10 bytes in chunks of 4 are fed as 4, 4
    // and 2. The chunk size must be above zero, or the loop would not advance.
    for (std::size_t at = 0; at < doc.size(); at += chunk)
        scanner.Feed(doc.data() + at, std::min(chunk, doc.size() - at), at + chunk >= doc.size());
    return r.events;
}

TEST(XmlScanner, ReportsExactTagBytesWhateverTheChunking) {
    // Offsets count raw bytes. The byte order mark (3), the declaration (21) and the line break
    // (2) put the root at 26; its 28-byte tag and the 6 bytes of x:b lead to 60, where x:b ends
    // with an empty range because it closes itself. The entity stays raw in the tag text but is
    // decoded in the attribute value.
    const std::string doc = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<x:a xmlns:x=\"u\" k=\"&amp;1\"><x:b/><c  q='2' >t</c></x:a>";
    const std::vector<std::string> expected = {
        "start x|a <x:a xmlns:x=\"u\" k=\"&amp;1\"> [k=&1]",
        "start x|b <x:b/>",
        "end b 60 ",
        "start |c <c  q='2' > [q=2]",
        "end c 72 </c>",
        "end a 76 </x:a>",
    };
    // A chunk of one byte splits every tag, the entity and the byte order mark; the last size
    // feeds the document whole.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, doc.size()}) EXPECT_EQ(Scan(doc, chunk), expected) << chunk;
}

// The encoding as expat takes it from the first bytes; a declaration must
// agree with it (as for every XML reader), and one that does not is refused
// with both names.
TEST(XmlScanner, TakesTheEncodingFromTheFirstBytesAndHoldsTheDeclarationToIt) {
    const auto utf16 = [](PartEncoding encoding, const char* bom, const std::string& text) {
        return std::string(bom) + FromUtf8(text, encoding);
    };
    const struct {
        std::string doc;
        PartEncoding encoding;
        const char* refusal;  // nullptr: read
    } cases[] = {
        {utf16(PartEncoding::Utf16LE, "\xFF\xFE", R"(<?xml version="1.0" encoding="UTF-16"?><a/>)"), PartEncoding::Utf16LE, nullptr},
        {utf16(PartEncoding::Utf16BE, "\xFE\xFF", R"(<?xml version="1.0" encoding="utf-16"?><a/>)"), PartEncoding::Utf16BE, nullptr},
        {utf16(PartEncoding::Utf16BE, "\xFE\xFF", R"(<?xml version="1.0" encoding="UTF-16BE"?><a/>)"), PartEncoding::Utf16BE, nullptr},
        {utf16(PartEncoding::Utf16LE, "\xFF\xFE", "<a/>"), PartEncoding::Utf16LE, nullptr},
        {utf16(PartEncoding::Utf16LE, "", R"(<?xml version="1.0"?><a/>)"), PartEncoding::Utf16LE, nullptr},
        {utf16(PartEncoding::Utf16BE, "", "<a/>"), PartEncoding::Utf16BE, nullptr},
        {"\xEF\xBB\xBF<a/>", PartEncoding::Bytes, nullptr},
        {utf16(PartEncoding::Utf16LE, "\xFF\xFE", R"(<?xml version="1.0" encoding="UTF-8"?><a/>)"), PartEncoding::Utf16LE,
         "XML 宣言の文字コード「UTF-8」が部品の文字コード（UTF-16LE）と合いません"},
        {utf16(PartEncoding::Utf16BE, "", R"(<?xml version="1.0" encoding="UTF-8"?><a/>)"), PartEncoding::Utf16BE,
         "XML 宣言の文字コード「UTF-8」が部品の文字コード（UTF-16BE）と合いません"},
        {utf16(PartEncoding::Utf16BE, "\xFE\xFF", R"(<?xml version="1.0" encoding="UTF-16LE"?><a/>)"), PartEncoding::Utf16BE,
         "XML 宣言の文字コード「UTF-16LE」が部品の文字コード（UTF-16BE）と合いません"},
        {R"(<?xml version="1.0" encoding="UTF-16"?><a/>)", PartEncoding::Bytes,
         "XML 宣言の文字コード「UTF-16」が部品の文字コード（UTF-8）と合いません"},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : {std::size_t{1}, c.doc.size()}) {
            Recorder r;
            r.doc = c.doc;
            XmlScanner scanner(r);
            try {
                for (std::size_t at = 0; at < c.doc.size(); at += chunk)
                    scanner.Feed(c.doc.data() + at, std::min(chunk, c.doc.size() - at), at + chunk >= c.doc.size());
                EXPECT_EQ(c.refusal, nullptr) << c.refusal;
                // The tag's bytes, as reported, are the tag in the document's encoding.
                ASSERT_EQ(r.events.size(), 2u);
                EXPECT_EQ(r.events[0], "start |a " + FromUtf8("<a/>", c.encoding));
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), c.refusal ? c.refusal : "(read)");
            }
            EXPECT_EQ(scanner.Encoding(), c.encoding) << chunk;
        }
    }
}

TEST(XmlScanner, RefusesDtdsAndEntityDeclarations) {
    const char* refused[] = {
        "<!DOCTYPE a><a/>",
        "<!DOCTYPE a [<!ENTITY e \"xx\">]><a>&e;</a>",
        "<!DOCTYPE a SYSTEM \"http://example.com/a.dtd\"><a/>",
    };
    for (const char* doc : refused) {
        try {
            Scan(doc, 4096);
            ADD_FAILURE() << doc;
        } catch (const Error& e) {
            // The wording is checked too, so an error raised for some other reason does not count
            // as a refused DTD.
            EXPECT_NE(std::string(e.what()).find("安全のため"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Scan("<a><b></a>", 4096), Error);
    EXPECT_THROW(Scan("<a>&undefined;</a>", 4096), Error);
}

std::string Nested(int depth) {
    std::string doc;
    for (int i = 0; i < depth; ++i) doc += "<a>";
    for (int i = 0; i < depth; ++i) doc += "</a>";
    return doc;
}

TEST(XmlScanner, RefusesElementsNestedPastTheLimit) {
    // Each element gives one start and one end event, so a document exactly at the limit yields
    // twice the limit.
    EXPECT_EQ(Scan(Nested(kMaxXmlDepth), 4096).size(), 2u * kMaxXmlDepth);
    // Siblings at the deepest level do not add up.
    EXPECT_NO_THROW(Scan("<r>" + Nested(kMaxXmlDepth - 1) + Nested(kMaxXmlDepth - 1) + "</r>", 4096));
    try {
        // One level more must fail, and with the message about nesting.
        Scan(Nested(kMaxXmlDepth + 1), 4096);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("入れ子が深すぎます"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine::ooxml

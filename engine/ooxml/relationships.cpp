/*
 * Turns a relationships part into records and computes the part names that link one part to the
 * next. ReadRelationships collects the entries, RelationshipsPartName tells where the entries of a
 * given part are stored, and ResolveTarget turns an entry's target into a part name again. The
 * functions share no state, so they can be called in any order.
 */
#include "engine/ooxml/relationships.h"

#include "engine/ooxml/xml_scanner.h"
#include "engine/zip/archive.h"

namespace engine::ooxml {

namespace {

class RelationshipsReader : public XmlHandler {
public:
    std::vector<Relationship> found;

    void StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, std::uint64_t,
                      std::uint64_t) override {
        // Matched by local name, so the element may carry a prefix.
        if (name.local != "Relationship") return;
        Relationship r;
        for (const XmlAttribute& a : attributes) {
            if (!a.name.ns.empty()) continue;
            if (a.name.local == "Id") r.id = a.value;
            else if (a.name.local == "Type") r.type = a.value;
            else if (a.name.local == "Target") r.target = a.value;
            else if (a.name.local == "TargetMode") r.external = a.value == "External";
        }
        // An entry lacking an attribute is still kept, with that field empty and external false.
        found.push_back(std::move(r));
    }
    void EndElement(const XmlName&, std::uint64_t, std::uint64_t) override {}
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // "%20" gives 2 * 16 + 0 = 32, a space. A "%" without two hex digits after it is copied as
        // it stands.
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

}  // namespace

std::vector<Relationship> ReadRelationships(std::string_view xml) {
    RelationshipsReader reader;
    XmlScanner scanner(reader);
    // The whole text goes in as one final chunk, so found is complete, in document order, when
    // Feed returns.
    scanner.Feed(xml.data(), xml.size(), true);
    return std::move(reader.found);
}

std::string RelationshipsPartName(std::string_view entryName) {
    const std::string partName = zip::PartName(entryName);
    const auto slash = partName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : partName.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? partName : partName.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

std::string ResolveTarget(std::string_view sourceEntry, std::string_view target) {
    const std::string sourcePart = zip::PartName(sourceEntry);
    std::string path;
    if (!target.empty() && target.front() == '/') {
        path = PercentDecoded(target.substr(1));
    } else {
        const auto slash = sourcePart.rfind('/');
        if (slash != std::string::npos) path = sourcePart.substr(0, slash + 1);
        path += PercentDecoded(target);
    }
    std::vector<std::string> segments;
    std::size_t at = 0;
    // The bound is inclusive so that an empty last segment ends the loop normally: "a/" yields "a"
    // and then "", which is dropped.
    while (at <= path.size()) {
        auto next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        const std::string segment = path.substr(at, next - at);
        if (segment == "..") {
            // Popping only when something is left keeps "../../x" from "xl/a.xml" at "x".
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = next + 1;
    }
    std::string result;
    for (const std::string& s : segments) result += (result.empty() ? "" : "/") + s;
    return result;
}

// The result points into the caller's characters and lives only as long as they do.
std::string_view TypeTail(std::string_view type) {
    const auto slash = type.rfind('/');
    return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

}  // namespace engine::ooxml

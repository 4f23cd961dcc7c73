/*
 * Reads the content types part into two maps and answers lookups from them. ReadContentTypes hands
 * the whole text to the scanner in one final Feed, and the handler fills the maps as elements
 * start. Keys are lower-cased both when stored and when looked up, so ASCII case does not matter.
 */
#include "engine/ooxml/content_types.h"

#include "engine/ooxml/xml_scanner.h"
#include "engine/zip/archive.h"
#include "platform/text.h"

namespace engine::ooxml {

namespace {

class ContentTypesReader : public XmlHandler {
public:
    explicit ContentTypesReader(ContentTypes& types) : types_(types) {}

    void StartElement(const XmlName& name, std::span<const XmlAttribute> attributes, std::uint64_t,
                      std::uint64_t) override {
        // Attributes may come in either order, so both values are gathered before the element's
        // name decides which map gets them.
        std::string_view key, type;
        for (const XmlAttribute& a : attributes) {
            if (a.name.local == "Extension" || a.name.local == "PartName") key = a.value;
            else if (a.name.local == "ContentType") type = a.value;
        }
        if (name.local == "Default") types_.defaults[platform::AsciiLower(key)] = type;
        else if (name.local == "Override") {
            // Lookups carry no leading slash: "/xl/workbook.xml" is stored as "xl/workbook.xml".
            if (!key.empty() && key.front() == '/') key.remove_prefix(1);
            types_.overrides[platform::AsciiLower(key)] = type;
        }
    }
    void EndElement(const XmlName&, std::uint64_t, std::uint64_t) override {}

private:
    ContentTypes& types_;
};

}  // namespace

std::string ContentTypes::Of(std::string_view entryName) const {
    const std::string partName = zip::PartName(entryName);
    if (const auto it = overrides.find(platform::AsciiLower(partName)); it != overrides.end()) return it->second;
    const auto dot = partName.rfind('.');
    // A dot followed by a slash belongs to a folder: "a.b/c" has no extension and gets no default.
    if (dot != std::string::npos && partName.find('/', dot) == std::string::npos)
        if (const auto it = defaults.find(platform::AsciiLower(partName.substr(dot + 1))); it != defaults.end()) return it->second;
    return {};
}

ContentTypes ReadContentTypes(std::string_view xml) {
    ContentTypes types;
    ContentTypesReader reader(types);
    XmlScanner scanner(reader);
    scanner.Feed(xml.data(), xml.size(), true);
    return types;
}

}  // namespace engine::ooxml

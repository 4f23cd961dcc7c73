#pragma once
// [Content_Types].xml: the content type of each part, by override or by
// its extension's default.
#include <map>
#include <string>
#include <string_view>

namespace engine::ooxml {

struct ContentTypes {
    std::map<std::string, std::string> defaults;   // lower-case extension → type
    std::map<std::string, std::string> overrides;  // lower-case part name without "/" → type

    // Empty when neither applies. Takes an entry name as stored (zip::PartName).
    std::string Of(std::string_view entryName) const;
};

ContentTypes ReadContentTypes(std::string_view xml);

}  // namespace engine::ooxml

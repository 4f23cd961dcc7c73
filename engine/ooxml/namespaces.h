/*
 * Gives the code that handles XML names fixed URIs to compare against, with tests that accept the
 * transitional and the strict form alike, so callers need not ask which one a part uses.
 */
#pragma once
// The namespace URIs of SpreadsheetML and the package, transitional and strict.
#include <string_view>

namespace engine::ooxml {

inline constexpr std::string_view kMainTransitional = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kMainStrict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
inline constexpr std::string_view kRelationshipsTransitional =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kRelationshipsStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships";
inline constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";

// The whole URI must match exactly, case included; an empty namespace, as an undeclared element
// has, is not main.
inline bool IsMainNamespace(std::string_view ns) { return ns == kMainTransitional || ns == kMainStrict; }
inline bool IsRelationshipsNamespace(std::string_view ns) {
    return ns == kRelationshipsTransitional || ns == kRelationshipsStrict;
}

}  // namespace engine::ooxml

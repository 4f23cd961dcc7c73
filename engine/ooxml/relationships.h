#pragma once
// Package relationships (_rels/*.rels) and how their targets name parts.
#include <string>
#include <string_view>
#include <vector>

namespace engine::ooxml {

struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;
};

std::vector<Relationship> ReadRelationships(std::string_view xml);

// "_rels/.rels" for the package (""), "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
// Both take a part's entry name as stored and give a part name with "/"
// (zip::PartName), which Archive::Find takes.
std::string RelationshipsPartName(std::string_view entryName);
// The part a target names: relative to the source part's folder, or from
// the package root when it starts with "/"; "%XX" escapes decoded, "." and
// ".." resolved (never above the root).
std::string ResolveTarget(std::string_view sourceEntry, std::string_view target);
// The last segment of a relationship type URI ("officeDocument", "worksheet").
std::string_view TypeTail(std::string_view type);

}  // namespace engine::ooxml

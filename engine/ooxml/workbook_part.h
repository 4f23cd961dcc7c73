#pragma once
// The workbook part: <bookViews> with its <workbookView> elements, and
// <sheets>. Read up to the end of <sheets> (the views come before it).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ooxml/edits.h"
#include "engine/ooxml/part_encoding.h"
#include "engine/ooxml/sheet_part.h"
#include "engine/ooxml/view_element.h"

namespace engine::ooxml {

using SheetState = model::Visibility;

struct SheetEntry {
    std::string name;
    SheetState state = SheetState::Visible;
    std::string relationshipId;
};

struct WorkbookPart {
    std::string name;
    std::string prefix;  // the main namespace's prefix as this part writes it
    std::string text;    // the part's beginning as read
    PartEncoding encoding = PartEncoding::Bytes;  // of `text`; offsets are of its bytes

    bool hasBookViews = false;
    std::uint64_t insertAt = 0;         // where a missing <bookViews> goes: before <sheets>
    std::vector<ViewElement> views;     // every <workbookView>; one added (not Present) when there is none
    std::vector<SheetEntry> sheets;     // in tab order
};

// Raises ooxml::Error for malformed XML or a part without <sheets>.
WorkbookPart ReadWorkbookPart(const ChunkReader& read, std::string name);
WorkbookPart ReadWorkbookPart(std::string_view xml, std::string name);

// The edit that writes the book views as they now are, in the part's
// encoding, or nothing.
std::optional<PrefixEdit> WorkbookPartEdit(const WorkbookPart& part);

std::span<const std::string_view> WorkbookViewOrder();

}  // namespace engine::ooxml

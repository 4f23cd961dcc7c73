#pragma once
// A sheet part (worksheet, chart sheet, dialog sheet, macro sheet): its
// <sheetViews> with each <sheetView>, <pane> and <selection>. Only the
// beginning of the part is read, up to the end of the view elements (or to
// the first element that must follow them when they are absent).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/ooxml/edits.h"
#include "engine/ooxml/error.h"
#include "engine/ooxml/part_encoding.h"
#include "engine/ooxml/view_element.h"

namespace engine::ooxml {

using SheetKind = model::SheetKind;

struct SheetView {
    ViewElement view;                     // <sheetView>
    std::optional<ViewElement> pane;      // <pane>, worksheets only
    std::vector<ViewElement> selections;  // found ones, then any added (not Present)
    std::uint64_t selectionInsertAt = 0;  // after the last pane/selection, else after the start tag
};

struct SheetPart {
    std::string name;    // part name in the package
    SheetKind kind = SheetKind::Worksheet;
    std::string prefix;  // the main namespace's prefix as this part writes it
    std::string text;    // the part's beginning as read: enough for every edit
    PartEncoding encoding = PartEncoding::Bytes;  // of `text`; the tags below are in UTF-8, offsets of `text`

    bool hasSheetViews = false;
    std::uint64_t sheetViewsOffset = 0;
    std::string sheetViewsTag;
    std::uint64_t sheetViewsLength = 0;
    std::uint64_t insertAt = 0;    // where a missing <sheetViews> goes
    // The root's start tag and name as written: when it is an empty element
    // ("<dialogsheet .../>"), missing views go into it by opening it.
    std::uint64_t rootOffset = 0, rootLength = 0;
    std::string rootTag, rootName;
    bool rootEmpty = false;
    std::vector<SheetView> views;  // every <sheetView>, then any added one

    // The first view of that workbook view, or nullptr.
    SheetView* View(unsigned workbookViewId);
    const SheetView* View(unsigned workbookViewId) const;
    // As View, adding an empty view (defaults only) when there is none.
    SheetView& EnsureView(unsigned workbookViewId);
};

// Reads the next bytes of the part into the buffer; 0 at its end.
using ChunkReader = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads a part's text chunk by chunk into `text`, feeding each chunk to
// `reader`, until the reader has seen what it needs or the part ends. A part
// whose text grows past `limit` first raises `tooLong`.
template <class Reader>
void ReadPartText(const ChunkReader& read, std::string& text, Reader& reader, std::size_t limit,
                  const char* tooLong) {
    // Small first reads: the views are usually within the first kilobyte,
    // and a small part is then not inflated whole.
    std::size_t chunk = 1024;
    while (!reader.Done()) {
        const std::size_t before = text.size();
        text.resize(before + chunk);
        const std::size_t n = read(text.data() + before, chunk);
        chunk = std::min<std::size_t>(chunk * 2, 64 * 1024);
        text.resize(before + n);
        reader.Feed(text.data() + before, n, n == 0);
        if (n == 0) break;
        if (text.size() > limit) throw Error(tooLong);
    }
}

// Raises ooxml::Error for malformed XML or a part that is not a sheet.
SheetPart ReadSheetPart(const ChunkReader& read, std::string name, SheetKind kind);
SheetPart ReadSheetPart(std::string_view xml, std::string name, SheetKind kind);

// The edit of the part's beginning that writes the views as they now are,
// in the part's encoding, or nothing when no view changed.
std::optional<PrefixEdit> SheetPartEdit(const SheetPart& part);

// Attribute orders of the schema, for attributes added to a tag.
std::span<const std::string_view> SheetViewOrder(SheetKind kind);
std::span<const std::string_view> PaneOrder();
std::span<const std::string_view> SelectionOrder();

}  // namespace engine::ooxml

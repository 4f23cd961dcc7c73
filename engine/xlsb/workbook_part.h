#pragma once
// workbook.bin: the windows (BrtBookView) and the sheets in tab order
// (BrtBundleSh), with where each lies so that a change is written back in
// place and every other byte is kept.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/workbook_views.h"
#include "engine/ooxml/edits.h"
#include "engine/xlsb/record.h"

namespace engine::xlsb {

struct BundleSheet {
    Record record;
    std::uint32_t state = 0;  // hsState as stored
    std::string relationshipId;
    std::string name;  // UTF-8
};

struct WorkbookPart {
    std::string name;  // part name in the package
    std::string text;  // the whole part
    std::vector<Record> bookViews;
    bool hasBookViews = false;
    std::uint64_t bookViewsEnd = 0;  // start of BrtEndBookViews
    std::uint64_t insertAt = 0;      // where a missing BrtBeginBookViews goes
    std::vector<BundleSheet> sheets;
};

// Raises xlsb::Error for a malformed part.
WorkbookPart ReadWorkbookPart(std::string text, std::string name);

// The model's windows (a default one where the part has none) and its
// sheets' names and visibility; kinds and views are left to the caller.
model::WorkbookViews WorkbookModel(const WorkbookPart& part);

// The edit that writes the windows and visibilities of `after` where they
// differ from `before`, or nothing when none does.
std::optional<ooxml::PrefixEdit> WorkbookPartEdit(const WorkbookPart& part, const model::WorkbookViews& before,
                                                  const model::WorkbookViews& after);

// The payload of a new BrtBookView as Excel writes one.
std::string NewBookView(const model::Window& window);

}  // namespace engine::xlsb

#pragma once
// A sheet's view in one window (WINDOW2 [PLV] [SCL] [PANE] SELECTION*) to
// the model, and the model's changes back to those records.
#include <string>

#include "engine/biff/stream_edits.h"
#include "engine/biff/workbook_stream.h"
#include "engine/model/workbook_views.h"

namespace engine::biff {

struct ViewContext {
    Biff version = Biff::V8;
    bool chart = false;   // chart sheet: only tab selection and zoom
    bool active = false;  // the sheet is the one its window shows (fPaged)
};

model::SheetView ReadView(const ViewBlock& block, const ViewContext& context);

// Adds the edits that turn the block's records from `before` into `after`;
// fields whose value did not change are not written.
void WriteView(StreamEdits& edits, const ViewBlock& block, const model::SheetView& before,
               const model::SheetView& after, const ViewContext& context);

// The records of a new view block holding `view`, for a sheet without one.
std::string NewViewBlock(const model::SheetView& view, const ViewContext& context);

}  // namespace engine::biff

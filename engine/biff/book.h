#pragma once
// The whole workbook stream to the model, and the model's changes back to
// edits of the stream, with every absolute stream offset that moves fixed:
// BOUNDSHEET8.lbPlyPos and the INDEX records of later substreams.
//
// Offsets nothing else needs: DBCELL holds relative offsets within its cell
// table, which view edits never touch; EXTSST and the drawing group point
// into the globals substream, which never changes size (its WINDOW1 and
// BOUNDSHEET8 records are patched in place).
#include <vector>

#include "engine/biff/record_reader.h"
#include "engine/biff/workbook_stream.h"
#include "engine/cfb/compound_file.h"
#include "engine/model/workbook_views.h"

namespace engine::biff {

// Raises biff::Error when a sheet's position is not that of a substream.
model::WorkbookViews ReadBook(const WorkbookStream& stream);

// The edits that turn the stream's views from `before` (as ReadBook gave
// them) into `after`; empty when nothing is to be written. `reader` reads
// INDEX records that must move. Raises biff::Error for what the file cannot
// hold.
std::vector<cfb::StreamEdit> BookEdits(const WorkbookStream& stream, RecordReader& reader,
                                       const model::WorkbookViews& before, const model::WorkbookViews& after);

}  // namespace engine::biff

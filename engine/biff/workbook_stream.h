#pragma once
// The layout of a workbook stream as far as views need it: the globals'
// windows and sheet list, and per sheet substream its view blocks (WINDOW2
// [PLV] [SCL] [PANE] SELECTION*, one per window), its INDEX and where a
// missing view block would go. Found by one walk over the record headers;
// only the payloads of these records are read.
//
// A window's view records are those from its WINDOW2 to the next WINDOW2 or
// the sheet's EOF, in any order, with records of other types among them:
// Excel 2007 and later write future records right after WINDOW2 and PLV
// after the features and page settings that follow the selections. The
// selections of a custom view (USERSVIEWBEGIN..USERSVIEWEND) and the records
// of an embedded substream are not the window's.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/biff/error.h"
#include "engine/biff/record_reader.h"
#include "engine/cfb/compound_file.h"

namespace engine::biff {

enum class Biff { V5, V8 };

// BOF substream types ([MS-XLS] BOF.dt).
namespace dt {
inline constexpr std::uint16_t kGlobals = 0x0005;
inline constexpr std::uint16_t kVbModule = 0x0006;
inline constexpr std::uint16_t kWorksheet = 0x0010;  // or dialog sheet
inline constexpr std::uint16_t kChart = 0x0020;
inline constexpr std::uint16_t kMacro = 0x0040;
}  // namespace dt

// Hard limits that keep memory bounded on any input.
inline constexpr std::size_t kMaxWindows = 64;
inline constexpr std::size_t kMaxSheets = 65536;  // tab indices are 16-bit
inline constexpr std::size_t kMaxSelections = 8;  // Excel writes one per pane

// One record, with the CONTINUE records that follow it.
struct RecordRef {
    std::uint64_t offset = 0;  // of the header
    std::uint16_t id = 0;
    std::uint64_t extent = 0;  // bytes, headers and continuations included
    std::string payload;       // the first record's payload
    std::uint64_t End() const { return offset + extent; }
};

struct ViewBlock {
    RecordRef window2;
    std::optional<RecordRef> plv, scl, pane;
    std::vector<RecordRef> selections;
    std::uint64_t end = 0;  // just after the block's last view record
};

struct Substream {
    std::uint64_t bof = 0;
    std::uint16_t type = 0;     // BOF.dt
    std::uint64_t eof = 0;      // offset of its EOF record
    bool dialog = false;        // WSBOOL.fDialog
    std::vector<ViewBlock> views;
    std::optional<RecordHeader> index;
    std::vector<RecordRef> otherScl;  // chart sheets: SCL records outside the view block
    std::uint64_t newViewAt = 0;      // where a view block goes when there is none
    // View records where no window's view may hold them (a second PANE in
    // one view, a SELECTION before any WINDOW2): what was found, for the
    // message that refuses the sheet's views; empty when all is in place.
    std::string misplaced;
};

struct BoundSheet {
    RecordRef record;
    std::uint32_t position = 0;  // lbPlyPos
    std::uint8_t state = 0;      // hsState byte (bits 0-1 visibility)
    std::uint8_t type = 0;       // dt
    std::string name;            // UTF-8
};

// Records no view depends on (cells, strings, formulas, drawings), from the
// first's header to the next record a scan looks at.
struct NeutralSpan {
    std::uint64_t begin = 0, end = 0;
};
inline constexpr std::uint64_t kMinNeutralSpan = 4096;  // shorter spans are not kept

// Spans of a stream, begin → end, that a scan may step over: where another
// stream's neutral spans are known to be here byte for byte.
using StepOver = std::map<std::uint64_t, std::uint64_t>;

struct WorkbookStream {
    Biff version = Biff::V8;
    std::uint64_t size = 0;
    bool encrypted = false;  // FILEPASS: read on only through the cipher
    std::optional<RecordRef> filePass;
    std::vector<RecordRef> windows;
    std::vector<BoundSheet> sheets;
    std::uint16_t codePage = 1252;
    std::vector<Substream> substreams;  // the sheet substreams in stream order
    std::vector<NeutralSpan> neutral;   // in stream order, each at least kMinNeutralSpan long
};

// Raised for a stream that is no BIFF5/BIFF8 workbook (its message is the reason).
class UnsupportedVersion : public Error {
public:
    using Error::Error;
};

// Raised for a sheet whose view records cannot be read or stand where no
// view holds them: its view is not known, so it is neither tidy nor saved.
class UnreadableViews : public Error {
public:
    using Error::Error;
};

// Raises biff::Error on damage, UnsupportedVersion for other BIFF versions.
// `stepOver`: spans known to hold records no view depends on, stepped over
// as if walked (their headers are not read).
// `decrypted`: the reader sees the stream through its cipher, so the scan
// goes on past FILEPASS; otherwise it stops there.
WorkbookStream ScanWorkbookStream(RecordReader& reader, const StepOver* stepOver = nullptr, bool decrypted = false);

// Where the neutral spans of a stream are in that stream with `edits`
// applied (sorted, not overlapping), for the spans no edit touches: the
// bytes there are the same.
StepOver SpansAfterEdits(const std::vector<NeutralSpan>& spans, const std::vector<cfb::StreamEdit>& edits);

// The substream a sheet's lbPlyPos points at; nullptr when none starts there.
const Substream* SubstreamAt(const WorkbookStream& stream, std::uint64_t position);

}  // namespace engine::biff

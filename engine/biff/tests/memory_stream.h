#pragma once
// Test support: a workbook stream in memory, a builder of small streams
// whose offsets (lbPlyPos, INDEX) are laid out as a writer would, and the
// checks that every stored offset lands on the record it names.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/biff/workbook_stream.h"
#include "engine/cfb/compound_file.h"

namespace engine::biff::testing {

class MemoryStream : public cfb::Stream {
public:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override;
    const std::string& Bytes() const { return bytes_; }
    std::uint64_t BytesRead() const { return read_; }  // by every ReadAt so far

private:
    std::string bytes_;
    std::uint64_t read_ = 0;
};

std::string Record(std::uint16_t id, const std::string& payload);
std::string Hex(const std::string& hex);  // "03 0000 ..." → bytes
std::string U16(std::uint16_t v);
std::string U32(std::uint32_t v);

struct TestSheet {
    std::string name;
    std::uint16_t type = dt::kWorksheet;  // BOF.dt
    std::uint8_t state = 0;               // hsState
    std::vector<std::string> records;     // between BOF and EOF
};

// Globals (BOF, `globals`, one BOUNDSHEET per sheet, EOF), then the sheets.
// In a sheet, an INDEX record (payload of the right size) gets ibXF = the
// offset of its DEFCOLWIDTH and one DBCELL offset per DBCELL record.
std::string BuildStream(const std::vector<std::string>& globals, const std::vector<TestSheet>& sheets,
                        Biff version = Biff::V8);

std::string ApplyEdits(const std::string& bytes, const std::vector<cfb::StreamEdit>& edits);

// The workbook stream ("Workbook", else "Book") of an .xls file, whole.
std::string WorkbookBytes(const std::filesystem::path& path);

// Empty when every lbPlyPos lands on a BOF, every INDEX ibXF on a
// DEFCOLWIDTH and every INDEX DBCELL offset on a DBCELL; else what is wrong.
std::string CheckOffsets(const std::string& bytes, Biff version = Biff::V8);

// The ids of the stream's records, in order.
std::vector<std::uint16_t> RecordIds(const std::string& bytes);

}  // namespace engine::biff::testing

/*
 * Builds small workbook streams, serves bytes from memory and checks the offsets stored in them.
 * BuildStream works out the size of the globals first, so each sheet's absolute position is known
 * when its BOUNDSHEET is written; SheetBody then takes that position to turn places within the
 * sheet into stream offsets for INDEX. Walk steps from header to header and is shared by
 * SheetBody, CheckOffsets and RecordIds. It does not track nesting, so records of an embedded
 * substream are listed like the others.
 */
#include "memory_stream.h"

#include <cstring>
#include <map>

#include "engine/biff/checked_fields.h"
#include "engine/biff/record_ids.h"

namespace engine::biff::testing {

void MemoryStream::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) {
    // The offset is tested first, so the subtraction cannot wrap. Reading 0 bytes exactly at the
    // end is allowed.
    if (offset > bytes_.size() || n > bytes_.size() - offset) throw cfb::Error("past the end");
    std::memcpy(buffer, bytes_.data() + offset, n);
    read_ += n;
}

std::string U16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v)) + U16(static_cast<std::uint16_t>(v >> 16)); }

std::string Record(std::uint16_t id, const std::string& payload) {
    return U16(id) + U16(static_cast<std::uint16_t>(payload.size())) + payload;
}

std::string Hex(const std::string& hex) {
    std::string out, digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    // Two digits make a byte; an unpaired last digit is left out, so "b6 0" gives one byte.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

namespace {

std::string Bof(Biff version, std::uint16_t type) {
    std::string p = U16(version == Biff::V8 ? 0x0600 : 0x0500) + U16(type) + U16(0x1234) + U16(1997);
    if (version == Biff::V8) p += U32(0) + U32(0x0006);
    return Record(rt::kBof, p);
}

// The length of the payload does not depend on `position`, which lets BuildStream measure it with
// 0 before positions are known. BIFF8 has one more byte, the zero flags that mark one-byte
// characters.
std::string BoundSheetPayload(std::uint32_t position, const TestSheet& s, Biff version) {
    const std::uint8_t dtByte = s.type == dt::kChart ? 2 : s.type == dt::kMacro ? 1 : s.type == dt::kVbModule ? 6 : 0;
    std::string p = U32(position) + std::string(1, static_cast<char>(s.state)) + std::string(1, static_cast<char>(dtByte));
    p.push_back(static_cast<char>(s.name.size()));
    if (version == Biff::V8) p.push_back('\0');
    return p + s.name;
}

struct Walked {
    std::uint64_t offset;
    std::uint16_t id, size;
};

std::vector<Walked> Walk(const std::string& bytes) {
    std::vector<Walked> out;
    // Fewer than 4 bytes left cannot be a header, so short padding ends the walk. A last record
    // whose payload is cut is still listed.
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const std::uint16_t id = GetU16(bytes, at), size = GetU16(bytes, at + 2);
        out.push_back({at, id, size});
        at += 4 + size;
    }
    return out;
}

std::string SheetBody(const TestSheet& s, std::uint64_t start, Biff version) {
    std::string body = Bof(version, s.type);
    for (const std::string& r : s.records) body += r;
    body += Record(rt::kEof, "");
    // Lay out INDEX now that every record's position is known.
    std::uint64_t defColWidth = 0;
    std::vector<std::uint64_t> dbcells;
    std::size_t indexAt = 0;
    for (const Walked& w : Walk(body)) {
        if (w.id == 0x0055) defColWidth = start + w.offset;
        if (w.id == 0x00D7) dbcells.push_back(start + w.offset);
        // 0 can stand for "no INDEX", because offset 0 of the body is the sheet's BOF.
        if (w.id == rt::kIndex) indexAt = w.offset;
    }
    if (indexAt) {
        // Skips the header and the fields before ibXF. In BIFF8 an INDEX right after the 20-byte
        // BOF has ibXF at 20 + 4 + 12 = 36 and its first DBCELL offset at 40. The caller's payload
        // needs 4 bytes for each DBCELL after ibXF, as nothing is inserted here.
        std::size_t at = indexAt + 4 + (version == Biff::V8 ? 12 : 8);
        PutU32(body, at, static_cast<std::uint32_t>(defColWidth));
        for (std::uint64_t d : dbcells) PutU32(body, at += 4, static_cast<std::uint32_t>(d));
    }
    return body;
}

}  // namespace

std::string BuildStream(const std::vector<std::string>& globals, const std::vector<TestSheet>& sheets, Biff version) {
    std::string head = Bof(version, dt::kGlobals);
    for (const std::string& g : globals) head += g;
    std::size_t globalsSize = head.size() + 4;  // EOF
    // With BIFF8, no extra globals and one sheet "A": BOF 20 + EOF 4 + header 4 + payload 9 = 37,
    // the offset of the sheet's BOF.
    for (const TestSheet& s : sheets) globalsSize += 4 + BoundSheetPayload(0, s, version).size();
    std::string tail;
    std::string boundSheets;
    for (const TestSheet& s : sheets) {
        const std::uint64_t start = globalsSize + tail.size();
        boundSheets += Record(rt::kBoundSheet, BoundSheetPayload(static_cast<std::uint32_t>(start), s, version));
        tail += SheetBody(s, start, version);
    }
    return head + boundSheets + Record(rt::kEof, "") + tail;
}

std::string WorkbookBytes(const std::filesystem::path& path) {
    cfb::CompoundFile file(path);
    auto entry = file.FindRootStream("Workbook");
    if (!entry) entry = file.FindRootStream("Book");
    const auto stream = file.OpenStream(*entry);
    std::string bytes(stream->Size(), '\0');
    stream->ReadAt(0, bytes.data(), bytes.size());
    return bytes;
}

std::string ApplyEdits(const std::string& bytes, const std::vector<cfb::StreamEdit>& edits) {
    std::string out;
    std::uint64_t at = 0;
    for (const cfb::StreamEdit& e : edits) {
        // Offsets refer to the bytes before any edit. "abcdef" with {1, 2, "X"} and {4, 0, "YY"}
        // gives "aXdYYef". An edit may start exactly where the one before it ended.
        if (e.offset < at) throw std::runtime_error("edits not sorted or overlapping");
        out.append(bytes, at, e.offset - at);
        out += e.bytes;
        at = e.offset + e.length;
    }
    out.append(bytes, at);
    return out;
}

std::string CheckOffsets(const std::string& bytes, Biff version) {
    std::map<std::uint64_t, std::uint16_t> idAt;
    for (const Walked& w : Walk(bytes)) idAt[w.offset] = w.id;
    // Only record starts are keys, so an offset into the middle of a record fails too.
    auto is = [&](std::uint64_t offset, std::uint16_t id) {
        const auto it = idAt.find(offset);
        return it != idAt.end() && it->second == id;
    };
    std::string problems;
    for (const Walked& w : Walk(bytes)) {
        const std::string payload = bytes.substr(w.offset + 4, w.size);
        if (w.id == rt::kBoundSheet && !is(GetU32(payload, 0), rt::kBof))
            problems += "lbPlyPos " + std::to_string(GetU32(payload, 0)) + " is no BOF; ";
        if (w.id == rt::kIndex) {
            const std::size_t first = version == Biff::V8 ? 12 : 8;
            // An ibXF of 0 passes, which is what SheetBody writes for a sheet without DEFCOLWIDTH.
            // A DBCELL offset of 0 gets no such exception.
            if (GetU32(payload, first) != 0 && !is(GetU32(payload, first), 0x0055))
                problems += "ibXF " + std::to_string(GetU32(payload, first)) + " is no DEFCOLWIDTH; ";
            for (std::size_t at = first + 4; at + 4 <= payload.size(); at += 4)
                if (!is(GetU32(payload, at), 0x00D7)) problems += "DBCELL offset " + std::to_string(GetU32(payload, at)) + " is no DBCELL; ";
        }
    }
    return problems;
}

std::vector<std::uint16_t> RecordIds(const std::string& bytes) {
    std::vector<std::uint16_t> ids;
    for (const Walked& w : Walk(bytes)) ids.push_back(w.id);
    return ids;
}

}  // namespace engine::biff::testing

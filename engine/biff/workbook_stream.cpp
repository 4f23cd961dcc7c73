#include "engine/biff/workbook_stream.h"

#include <algorithm>
#include <array>

#include "engine/biff/checked_fields.h"
#include "engine/biff/error.h"
#include "engine/biff/record_ids.h"
#include "engine/biff/bound_sheet.h"

namespace engine::biff {

namespace {

// A set of record ids, one bit each: asked once for every record.
class IdSet {
public:
    template <std::size_t... N>
    constexpr explicit IdSet(const std::array<std::uint16_t, N>&... lists) {
        (Add(lists), ...);
    }
    constexpr bool operator()(std::uint16_t id) const { return (bits_[id >> 6] >> (id & 63)) & 1; }

private:
    template <std::size_t N>
    constexpr void Add(const std::array<std::uint16_t, N>& ids) {
        for (const std::uint16_t id : ids) bits_[id >> 6] |= std::uint64_t{1} << (id & 63);
    }
    std::array<std::uint64_t, 1024> bits_{};
};

constexpr std::uint16_t kUserSViewBegin = 0x01AA, kUserSViewEnd = 0x01AB;

// Records the file format puts after a sheet's view block: a view block
// added to a sheet without one goes before the first of them.
constexpr std::array<std::uint16_t, 17> kAfterViewBlock = {
    kUserSViewBegin,
    0x0090,  // SORT
    0x0099,  // STANDARDWIDTH
    0x00E5,  // MERGECELLS
    0x015F,  // LRNG
    0x00EF,  // PHONETICINFO
    0x01B0,  // CONDFMT
    0x0879,  // CONDFMT12
    0x01B2,  // DVAL
    0x01B8,  // HLINK
    0x0800,  // HLINKTOOLTIP
    0x01BA,  // CODENAME
    0x0801,  // WEBPUB
    0x086C,  // CELLWATCH
    0x0862,  // SHEETEXT
    0x0867,  // FEATHDR
    0x0871,  // FEATHDR11
};
constexpr IdSet kFollowsViewBlock(kAfterViewBlock);

constexpr bool IsViewRecord(std::uint16_t id) {
    return id == rt::kPlv || id == rt::kScl || id == rt::kPane || id == rt::kSelection;
}

// The records a scan looks at, in the globals or in a sheet; every other
// record (with its CONTINUEs) leaves the scan as it found it.
constexpr std::array<std::uint16_t, 15> kLookedAtToo = {
    rt::kBof,    rt::kEof,     rt::kFilePass, rt::kCodePage, rt::kWindow1,   rt::kBoundSheet,
    rt::kWindow2, rt::kWsBool, rt::kIndex,    kUserSViewBegin, kUserSViewEnd, rt::kPlv,
    rt::kScl,    rt::kPane,    rt::kSelection,
};
constexpr IdSet kLookedAt(kAfterViewBlock, kLookedAtToo);

class Scanner {
public:
    Scanner(RecordReader& reader, const StepOver* stepOver, bool decrypted)
        : reader_(reader), stepOver_(stepOver), decrypted_(decrypted) {
        out_.size = reader.Size();
    }

    WorkbookStream Run() {
        ReadGlobals();
        if (!out_.encrypted || decrypted_) ReadSheets();
        for (BoundSheet& sheet : out_.sheets) DecodeName(sheet, out_.version, out_.codePage);
        return std::move(out_);
    }

private:
    RecordRef Ref(const RecordHeader& h, bool withPayload) {
        RecordRef ref{h.offset, h.id, 4u + h.size, {}};
        if (withPayload) ref.payload = reader_.Payload(h);
        return ref;
    }

    void ReadGlobals() {
        const auto first = reader_.HeaderAt(0);
        if (!first) throw Error("ブックのストリームが空です");
        if (first->id == 0x0009 || first->id == 0x0209 || first->id == 0x0409)
            throw UnsupportedVersion("Excel 2.x～4.x 形式のブックです。この形式には対応していません");
        if (first->id != rt::kBof || first->size < 4) throw Error("ブックのストリームが BOF で始まっていません");
        const std::string bof = reader_.Payload(*first);
        const std::uint16_t version = GetU16(bof, 0);
        if (version == 0x0600)
            out_.version = Biff::V8;
        else if (version == 0x0500)
            out_.version = Biff::V5;
        else
            throw UnsupportedVersion("この BIFF 版（0x" + Hex(version) + "）のブックには対応していません");
        if (GetU16(bof, 2) != dt::kGlobals) throw UnsupportedVersion("ブック全体の情報がないファイルです");

        std::uint64_t offset = first->End();
        RecordRef* last = nullptr;  // the record a CONTINUE belongs to
        for (;;) {
            if (const auto end = StepOverFrom(offset)) {
                offset = *end;
                last = nullptr;
            }
            const auto h = reader_.HeaderAt(offset);
            if (!h) throw Error("ブック全体の情報が EOF で終わっていません");
            Note(*h);
            offset = h->End();
            if (h->id == rt::kContinue) {
                if (last) last->extent += 4u + h->size;
                continue;
            }
            last = nullptr;
            switch (h->id) {
                case rt::kEof: globalsEnd_ = offset; return;
                case rt::kBof: throw Error("ブック全体の情報の中に別の BOF があります");
                case rt::kFilePass:
                    if (out_.filePass) throw Error("FILEPASS レコードが 2 つあります");
                    out_.encrypted = true;
                    out_.filePass = Ref(*h, true);
                    if (!decrypted_) return;
                    break;
                case rt::kCodePage: out_.codePage = GetU16(reader_.Payload(*h), 0); break;
                case rt::kWindow1:
                    if (out_.windows.size() == kMaxWindows) throw Error("ウィンドウが多すぎます");
                    out_.windows.push_back(Ref(*h, true));
                    last = &out_.windows.back();
                    break;
                case rt::kBoundSheet: {
                    if (out_.sheets.size() == kMaxSheets) throw Error("シートが多すぎます");
                    BoundSheet sheet;
                    sheet.record = Ref(*h, true);
                    sheet.position = GetU32(sheet.record.payload, 0);
                    sheet.state = GetU8(sheet.record.payload, 4);
                    sheet.type = GetU8(sheet.record.payload, 5);
                    out_.sheets.push_back(std::move(sheet));
                    last = &out_.sheets.back().record;
                    break;
                }
                default: break;
            }
        }
    }

    void ReadSheets() {
        const std::size_t blocksPerSheet = std::max<std::size_t>(1, out_.windows.size());
        std::uint64_t offset = globalsEnd_;
        while (offset < out_.size) {
            // Past the last substream some writers leave padding: stop at
            // anything that is not a BOF and leave it as it is.
            std::optional<RecordHeader> bof;
            try {
                bof = reader_.HeaderAt(offset);
            } catch (const Error&) {
                return;
            }
            if (!bof || bof->id != rt::kBof || bof->size < 4) return;
            offset = ReadSubstream(*bof, blocksPerSheet);
        }
    }

    // Reads one sheet substream from its BOF; returns the offset after its EOF.
    std::uint64_t ReadSubstream(const RecordHeader& bofHeader, std::size_t maxBlocks) {
        const std::string bof = reader_.Payload(bofHeader);
        Substream sub;
        sub.bof = bofHeader.offset;
        sub.type = GetU16(bof, 2);

        std::uint64_t offset = bofHeader.End();
        int depth = 1;  // embedded charts nest their own BOF … EOF
        bool windowSeen = false;  // a WINDOW2 came: view records from here on are a window's
        bool customView = false;  // inside USERSVIEWBEGIN … USERSVIEWEND
        ViewBlock* block = nullptr;  // the window the view records belong to; null past the last window
        RecordRef* last = nullptr;   // the record a CONTINUE belongs to
        bool lastInBlock = false;
        std::optional<std::uint64_t> beforeTail;
        for (;;) {
            if (const auto end = StepOverFrom(offset)) {
                offset = *end;
                last = nullptr;
                lastInBlock = false;
            }
            const auto h = reader_.HeaderAt(offset);
            if (!h) throw Error("シートが EOF で終わっていません");
            Note(*h);
            offset = h->End();
            if (h->id == rt::kContinue) {
                if (last) {
                    last->extent += 4u + h->size;
                    if (lastInBlock) block->end = offset;
                }
                continue;
            }
            last = nullptr;
            lastInBlock = false;
            if (h->id == rt::kBof) {
                ++depth;
                continue;
            }
            if (h->id == rt::kEof) {
                if (--depth > 0) continue;
                sub.eof = h->offset;
                sub.newViewAt = beforeTail.value_or(h->offset);
                out_.substreams.push_back(std::move(sub));
                return offset;
            }
            if (depth > 1) continue;
            if (customView) {
                customView = h->id != kUserSViewEnd;
                continue;
            }

            if (h->id == rt::kWindow2) {
                windowSeen = true;
                block = nullptr;
                if (sub.views.size() < maxBlocks) {
                    sub.views.push_back({Ref(*h, true), {}, {}, {}, {}, offset});
                    block = &sub.views.back();
                    last = &block->window2;
                    lastInBlock = true;
                }
                continue;
            }
            if (IsViewRecord(h->id)) {
                if (h->id == rt::kScl && sub.type == dt::kChart && !windowSeen) {
                    // A chart's own zoom, among its chart records.
                    sub.otherScl.push_back(Ref(*h, true));
                    last = &sub.otherScl.back();
                } else if (!windowSeen) {
                    Misplaced(sub, RecordName(h->id) + " レコードが WINDOW2 より前にあります");
                } else if (block) {
                    last = AddToBlock(*block, *h, sub);
                    if (last) {
                        lastInBlock = true;
                        block->end = offset;
                    }
                }
                continue;
            }
            if (h->id == kUserSViewBegin) {
                customView = true;
            } else if (h->id == rt::kWsBool) {
                const std::string payload = reader_.Payload(*h);
                if (payload.size() >= 2) sub.dialog = (GetU16(payload, 0) & 0x0010) != 0;
            } else if (h->id == rt::kIndex && !sub.index) {
                sub.index = *h;
            }
            if (!beforeTail && kFollowsViewBlock(h->id)) beforeTail = h->offset;
        }
    }

    static void Misplaced(Substream& sub, const std::string& what) {
        if (sub.misplaced.empty()) sub.misplaced = what;
    }

    // Adds a view record to its window's block; nullptr when the block
    // already holds one of its kind (noted as misplaced: which of the two
    // Excel would take is not known).
    RecordRef* AddToBlock(ViewBlock& block, const RecordHeader& h, Substream& sub) {
        const std::size_t window = static_cast<std::size_t>(&block - sub.views.data()) + 1;
        auto single = [&](std::optional<RecordRef>& slot) -> RecordRef* {
            if (slot) {
                Misplaced(sub, "ウィンドウ " + std::to_string(window) + " の表示に " + RecordName(h.id) +
                                   " レコードが 2 つあります");
                return nullptr;
            }
            slot = Ref(h, true);
            return &*slot;
        };
        switch (h.id) {
            case rt::kPlv: return single(block.plv);
            case rt::kScl: return single(block.scl);
            case rt::kPane: return single(block.pane);
            default:
                if (block.selections.size() == kMaxSelections) {
                    Misplaced(sub, "ウィンドウ " + std::to_string(window) + " の表示に SELECTION レコードが " +
                                       std::to_string(kMaxSelections) + " つより多くあります");
                    return nullptr;
                }
                block.selections.push_back(Ref(h, true));
                return &block.selections.back();
        }
    }

    static std::string RecordName(std::uint16_t id) {
        switch (id) {
            case rt::kPlv: return "PLV";
            case rt::kScl: return "SCL";
            case rt::kPane: return "PANE";
            default: return "SELECTION";
        }
    }

    static std::string Hex(std::uint16_t value) {
        static const char digits[] = "0123456789ABCDEF";
        std::string s(4, '0');
        for (int i = 3; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = digits[value & 0xF];
        return s;
    }

    // Before the header at `offset`: the end of a span to step over that
    // starts there, if any. What the span holds is neutral: it goes on the
    // span of neutral records being noted.
    std::optional<std::uint64_t> StepOverFrom(std::uint64_t offset) {
        if (!stepOver_) return std::nullopt;
        const auto it = stepOver_->find(offset);
        if (it == stepOver_->end() || it->second <= offset) return std::nullopt;
        if (!neutralFrom_) neutralFrom_ = offset;
        return it->second;
    }

    // Notes the span of neutral records a header begins, goes on or ends.
    // Asked for every record: what most records are (one more in a span
    // going on, or a CONTINUE, which goes with the record before it) is told
    // in place.
    [[gnu::always_inline]] void Note(const RecordHeader& h) {
        if (h.id == rt::kContinue || (neutralFrom_ && !kLookedAt(h.id))) return;
        NoteBeginOrEnd(h);
    }
    void NoteBeginOrEnd(const RecordHeader& h) {
        if (!kLookedAt(h.id)) {
            neutralFrom_ = h.offset;
            return;
        }
        if (neutralFrom_ && h.offset - *neutralFrom_ >= kMinNeutralSpan) out_.neutral.push_back({*neutralFrom_, h.offset});
        neutralFrom_.reset();
    }

    RecordReader& reader_;
    const StepOver* stepOver_;
    bool decrypted_;
    WorkbookStream out_;
    std::uint64_t globalsEnd_ = 0;
    std::optional<std::uint64_t> neutralFrom_;  // the first record of the neutral span so far
};

}  // namespace

WorkbookStream ScanWorkbookStream(RecordReader& reader, const StepOver* stepOver, bool decrypted) {
    return Scanner(reader, stepOver, decrypted).Run();
}

StepOver SpansAfterEdits(const std::vector<NeutralSpan>& spans, const std::vector<cfb::StreamEdit>& edits) {
    StepOver out;
    std::size_t next = 0;  // the first edit not wholly before the span
    std::int64_t moved = 0;  // how far the edits before it move the span
    for (const NeutralSpan& span : spans) {
        while (next < edits.size() && edits[next].offset + edits[next].length <= span.begin) {
            moved += static_cast<std::int64_t>(edits[next].bytes.size()) - static_cast<std::int64_t>(edits[next].length);
            ++next;
        }
        if (next < edits.size() && edits[next].offset < span.end) continue;  // an edit inside
        const std::uint64_t begin = span.begin + static_cast<std::uint64_t>(moved);
        out.emplace(begin, begin + (span.end - span.begin));
    }
    return out;
}

const Substream* SubstreamAt(const WorkbookStream& stream, std::uint64_t position) {
    const auto it = std::lower_bound(stream.substreams.begin(), stream.substreams.end(), position,
                                     [](const Substream& s, std::uint64_t p) { return s.bof < p; });
    return it != stream.substreams.end() && it->bof == position ? &*it : nullptr;
}

}  // namespace engine::biff

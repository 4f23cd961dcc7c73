// The deflate symbol decoder, and a change carried over the symbols it gives.
// The first four bytes describe a change (where, how much is removed, what
// is inserted); the rest is a raw deflate stream. zlib's reading of the
// stream is the reference: the decoder may refuse a stream zlib reads, never
// read one zlib refuses, and must give exactly zlib's content, refusing any
// other size. The changed stream it writes must inflate, by zlib, to the
// content with the change applied, both written from its symbols alone and
// going on with the original's own bits past the change; the search for
// where they go on gives the same head whether it keeps what it decodes or not,
// and with a probe past the point zlib's content through it.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/deflate/block_writer.h"
#include "engine/deflate/resume_search.h"
#include "engine/deflate/symbol_edit.h"
#include "engine/deflate/symbol_resume.h"
#include "engine/deflate/symbols.h"

namespace {

using namespace engine::deflate;

constexpr std::size_t kMaxContent = 1u << 20;  // as for parts changed in memory

// The content of a complete raw stream that ends with its data; false where
// zlib refuses it, it leaves bytes over, or it gives more than kMaxContent.
bool Inflate(const unsigned char* data, std::size_t n, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) std::abort();
    out.clear();
    std::vector<char> buf(65536);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(n);
    int ret;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf.data());
        zs.avail_out = static_cast<uInt>(buf.size());
        ret = inflate(&zs, Z_NO_FLUSH);
        out.append(buf.data(), buf.size() - zs.avail_out);
    } while (ret == Z_OK && out.size() <= kMaxContent);
    const bool whole = ret == Z_STREAM_END && zs.avail_in == 0 && out.size() <= kMaxContent;
    inflateEnd(&zs);
    return whole;
}

bool Decode(const unsigned char* data, std::size_t n, std::size_t size, std::vector<unsigned char>& content,
            SymbolStream& symbols) {
    content.resize(size + 1);
    return DecodeSymbols(data, n, content.data(), size, symbols);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const unsigned char* stream = data + 4;
    const std::size_t n = size - 4;
    std::string reference;
    const bool zlibReads = Inflate(stream, n, reference);
    std::vector<unsigned char> content;
    SymbolStream symbols;
    {
        // Whatever the stream, the search keeping its content stays within the room it is given.
        const std::size_t room = data[0] * 64u;
        std::vector<unsigned char> kept(room + 1);
        SymbolStream keptSymbols;
        FindResumeKeeping(stream, n, data[1] * 16u, kLikelyReach, kept.data(), room, keptSymbols);
    }
    if (!zlibReads) {
        if (reference.size() <= kMaxContent && Decode(stream, n, reference.size(), content, symbols)) std::abort();
        return 0;
    }
    SymbolStream ignored;
    if (Decode(stream, n, reference.size() + 1, content, ignored)) std::abort();
    if (!reference.empty() && Decode(stream, n, reference.size() - 1, content, ignored)) std::abort();
    if (!Decode(stream, n, reference.size(), content, symbols)) return 0;  // stricter than zlib: allowed
    if (std::memcmp(content.data(), reference.data(), reference.size()) != 0) std::abort();

    const std::size_t from = reference.size() * data[0] / 255;
    const std::size_t to = std::min(reference.size(), from + data[1] * (data[3] & 1 ? 257u : 1u));
    const std::size_t insertedFrom = reference.empty() ? 0 : (reference.size() * data[2] / 255);
    const std::string inserted = reference.substr(insertedFrom, data[3] >> 1);
    const ContentChange change{from, to, inserted};
    BitWriter bits;
    WriteBlocks(EditSymbols(symbols, content.data(), change), true, bits);
    if (bits.PendingBits()) bits.Put(0, 8 - bits.PendingBits());
    const std::string& written = bits.Bytes();
    std::string changed;
    if (!Inflate(reinterpret_cast<const unsigned char*>(written.data()), written.size(), changed)) {
        if (reference.size() + inserted.size() <= kMaxContent) std::abort();
        return 0;
    }
    const std::string expected = reference.substr(0, from) + inserted + reference.substr(to);
    if (changed != expected) std::abort();

    // The same change written going on with the original's own bits past it.
    const ContentChange narrowed = NarrowChange(reference.substr(from, to - from), inserted, from);
    const ResumeSearch resume = FindResume(stream, n, narrowed.to);
    if (resume.outcome == ResumeSearch::kNone) return 0;
    if (resume.outcome != ResumeSearch::kFound || resume.point.at > reference.size()) std::abort();  // it decoded whole above
    SymbolStream head;
    const HeadDecode decoded = DecodeHead(stream, n, resume.point.at, 0, content.data(), reference.size(), head);
    if (decoded.outcome != HeadDecode::kDone || decoded.headLength != resume.point.at) std::abort();
    // The search keeping what it decodes: the same point, head and content.
    std::vector<unsigned char> kept(reference.size() + 1);
    SymbolStream keptHead;
    const ResumeSearch keeping =
        FindResumeKeeping(stream, n, narrowed.to, kCopyReach, kept.data(), reference.size(), keptHead);
    if (keeping.outcome != ResumeSearch::kFound || keeping.point.at != resume.point.at ||
        keeping.point.bit != resume.point.bit || keptHead.blockEnds != head.blockEnds ||
        keptHead.symbols.size() != head.symbols.size() ||
        std::memcmp(kept.data(), content.data(), resume.point.at) != 0)
        std::abort();
    for (std::size_t i = 0; i < head.symbols.size(); ++i)
        if (keptHead.symbols[i].length != head.symbols[i].length || keptHead.symbols[i].distance != head.symbols[i].distance)
            std::abort();
    // With a probe: zlib's content through it, or to the stream's end where it reaches that far.
    SymbolStream probedHead;
    const ResumeSearch probed =
        FindResumeKeeping(stream, n, narrowed.to, kCopyReach, kept.data(), reference.size(), probedHead, kCopyReach);
    const std::size_t through = std::min(reference.size(), resume.point.at + kCopyReach);
    if (probed.outcome != ResumeSearch::kFound || probed.point.bit != resume.point.bit ||
        probedHead.symbols.size() != head.symbols.size() || probed.produced < through ||
        std::memcmp(kept.data(), reference.data(), through) != 0 ||
        (through == reference.size() && (!probed.ended || probed.produced != reference.size())))
        std::abort();
    const std::string resumed = WriteResumed(head, content.data(), narrowed, resume.point, stream, n);
    std::string again;
    if (!Inflate(reinterpret_cast<const unsigned char*>(resumed.data()), resumed.size(), again)) {
        if (expected.size() <= kMaxContent) std::abort();
        return 0;
    }
    if (again != expected) std::abort();
    return 0;
}

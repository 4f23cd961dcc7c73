// A changed part written from the original's own symbols: decoding them from
// streams zlib wrote in every way it writes them, carrying them over changes
// anywhere in the content, the Huffman codes made for the result, and
// refusing damaged streams. Every stream we write is inflated by zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/deflate/block_writer.h"
#include "engine/deflate/huffman_code.h"
#include "engine/deflate/resume_search.h"
#include "engine/deflate/symbol_edit.h"
#include "engine/deflate/symbol_resume.h"
#include "engine/deflate/symbols.h"
#include "support.h"

namespace engine::deflate {
namespace {

using detail::CodeLengths;
using testing::InflateRaw;

struct Compression {
    const char* name;
    int level;
    int strategy;
    std::size_t flushEvery;  // a full flush (a new block, a cleared window) after this many bytes; 0: none
};

const Compression kCompressions[] = {
    {"default", Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, 0},
    {"fastest", 1, Z_DEFAULT_STRATEGY, 0},
    {"best", 9, Z_DEFAULT_STRATEGY, 0},
    {"stored", 0, Z_DEFAULT_STRATEGY, 0},
    {"fixed codes", 6, Z_FIXED, 0},
    {"literals only", 6, Z_HUFFMAN_ONLY, 0},
    {"runs", 6, Z_RLE, 0},
    {"many blocks", 6, Z_DEFAULT_STRATEGY, 1000},
};

std::string Deflate(const std::string& text, const Compression& c) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, c.level, Z_DEFLATED, -MAX_WBITS, 8, c.strategy), Z_OK);
    std::string out(deflateBound(&zs, text.size()) + 64 + text.size() / 100, '\0');
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    std::size_t at = 0;
    const std::size_t step = c.flushEvery ? c.flushEvery : text.size() + 1;
    do {
        const std::size_t k = std::min(step, text.size() - at);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
        zs.avail_in = static_cast<uInt>(k);
        at += k;
        EXPECT_NE(::deflate(&zs, at == text.size() ? Z_FINISH : Z_FULL_FLUSH), Z_STREAM_ERROR);
    } while (at < text.size());
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out;
}

bool Decode(const std::string& data, std::size_t size, std::string& content, SymbolStream& symbols) {
    content.assign(size + 1, '\0');
    const bool ok = DecodeSymbols(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                  reinterpret_cast<unsigned char*>(content.data()), size, symbols);
    content.resize(size);
    return ok;
}

std::string Write(const SymbolStream& symbols) {
    BitWriter bits;
    WriteBlocks(symbols, true, bits);
    if (bits.PendingBits()) bits.Put(0, 8 - bits.PendingBits());
    return bits.Bytes();
}

// Sheet-like XML: views near the start, then many rows that repeat each other.
std::string SheetXml(int rows) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\"><dimension ref=\"A1:C" + std::to_string(rows) +
        "\"/><sheetViews><sheetView tabSelected=\"1\" zoomScale=\"150\" view=\"pageLayout\" workbookViewId=\"0\">"
        "<selection activeCell=\"C5\" sqref=\"C5\"/></sheetView></sheetViews><sheetData>";
    for (int i = 1; i <= rows; ++i)
        s += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 7919 % 10007) +
             "</v></c><c r=\"B" + std::to_string(i) + "\" t=\"s\"><v>" + std::to_string(i % 17) + "</v></c></row>";
    return s + "</sheetData></worksheet>";
}

std::string Noise(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

struct Content {
    const char* name;
    std::string text;
};

std::vector<Content> Contents() {
    return {{"sheet", SheetXml(1500)},
            {"noise", Noise(20000, 7)},
            {"one byte repeated", std::string(70000, 'a')},
            {"tiny", "<a/>"},
            // Short enough for the fixed codes, with bytes from 144 up (their 9-bit codes).
            {"short, high bytes", "\x1e!1\xcb\xe0 \xe3\x81\x82\xff\x90\x8f"},
            {"empty", ""}};
}

TEST(Symbols, DecodeAndWriteAgainGiveTheSameContent) {
    for (const Content& content : Contents()) {
        for (const Compression& c : kCompressions) {
            SCOPED_TRACE(std::string(content.name) + ", " + c.name);
            const std::string packed = Deflate(content.text, c);
            std::string decoded;
            SymbolStream symbols;
            ASSERT_TRUE(Decode(packed, content.text.size(), decoded, symbols));
            EXPECT_EQ(decoded, content.text);
            const std::string again = Write(symbols);
            EXPECT_EQ(InflateRaw(again), content.text);
            // The original's choices kept: never much larger than what zlib wrote.
            EXPECT_LE(again.size(), packed.size() + packed.size() / 50 + 40);
        }
    }
}

std::string Apply(const std::string& old, const ContentChange& change) {
    return old.substr(0, change.from) + std::string(change.inserted) + old.substr(change.to);
}

// The stream with the change written from its symbols, going on with the
// original's own bits where it can (nullopt where it cannot).
std::optional<std::string> Resumed(const std::string& packed, const std::string& old, const ContentChange& change,
                                   ResumePoint* where = nullptr) {
    const auto* const data = reinterpret_cast<const unsigned char*>(packed.data());
    const ResumeSearch resume = FindResume(data, packed.size(), change.to);
    if (resume.outcome == ResumeSearch::kNone) return std::nullopt;
    EXPECT_EQ(resume.outcome, ResumeSearch::kFound);
    if (where) *where = resume.point;
    std::string content(old.size() + 1, '\0');
    SymbolStream head;
    const HeadDecode decoded =
        DecodeHead(data, packed.size(), resume.point.at, 0, reinterpret_cast<unsigned char*>(content.data()), old.size(), head);
    EXPECT_EQ(decoded.outcome, HeadDecode::kDone);
    EXPECT_EQ(decoded.headLength, resume.point.at);
    // The search keeping what it decodes gives the same point, head and content.
    std::string kept(old.size() + 1, '\0');
    SymbolStream keptHead;
    const ResumeSearch keeping = FindResumeKeeping(data, packed.size(), change.to, kCopyReach,
                                                   reinterpret_cast<unsigned char*>(kept.data()), old.size(), keptHead);
    EXPECT_EQ(keeping.outcome, ResumeSearch::kFound);
    EXPECT_EQ(keeping.point.bit, resume.point.bit);
    EXPECT_EQ(keeping.point.at, resume.point.at);
    EXPECT_EQ(keptHead.blockEnds, head.blockEnds);
    EXPECT_TRUE(std::equal(keptHead.symbols.begin(), keptHead.symbols.end(), head.symbols.begin(), head.symbols.end(),
                           [](Symbol a, Symbol b) { return a.length == b.length && a.distance == b.distance; }));
    EXPECT_EQ(kept.substr(0, resume.point.at), content.substr(0, resume.point.at));
    // With a probe past the point, in the same pass: the content through it, or to the
    // stream's end where it reaches that far, as the head's decoding with that probe.
    std::string probed(old.size() + 1, '\0'), probedByHead(old.size() + 1, '\0');
    SymbolStream probedHead, headAgain;
    const ResumeSearch withProbe =
        FindResumeKeeping(data, packed.size(), change.to, kCopyReach, reinterpret_cast<unsigned char*>(probed.data()),
                          old.size(), probedHead, kCopyReach);
    const HeadDecode byHead = DecodeHead(data, packed.size(), resume.point.at, kCopyReach,
                                         reinterpret_cast<unsigned char*>(probedByHead.data()), old.size(), headAgain);
    EXPECT_EQ(withProbe.outcome, ResumeSearch::kFound);
    EXPECT_EQ(withProbe.point.bit, resume.point.bit);
    EXPECT_EQ(probedHead.blockEnds, head.blockEnds);
    EXPECT_EQ(probedHead.symbols.size(), head.symbols.size());
    const std::size_t through = std::min(old.size(), resume.point.at + kCopyReach);
    EXPECT_GE(withProbe.produced, through);
    EXPECT_EQ(probed.substr(0, through), old.substr(0, through));
    if (resume.point.at + kCopyReach >= old.size()) {
        // The probe reaches the end: both decoded to the stream's end.
        EXPECT_TRUE(withProbe.ended);
        EXPECT_TRUE(byHead.ended);
        EXPECT_EQ(withProbe.endBit, byHead.endBit);
        EXPECT_EQ(withProbe.produced, old.size());
    }
    return WriteResumed(head, reinterpret_cast<const unsigned char*>(old.data()), change, resume.point, data, packed.size());
}

TEST(Symbols, ChangesAnywhereAreCarriedOver) {
    const std::string sheet = SheetXml(1500);
    const std::size_t views = sheet.find("<sheetViews>");
    const std::size_t viewsEnd = sheet.find("</sheetViews>") + 13;
    const std::string tidy = "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    struct Case {
        const char* name;
        std::size_t from, to;
        std::string inserted;
    };
    const Case cases[] = {
        {"views made tidy (shorter)", views, viewsEnd, tidy},
        {"views grown", views, viewsEnd, tidy + std::string(300, ' ') + tidy},
        {"a byte changed", 200, 201, "x"},
        {"inserted at the start", 0, 0, "<!-- -->"},
        {"first bytes removed", 0, 40, ""},
        {"inserted in the middle", 40000, 40000, "<row r=\"0\"/>"},
        {"removed across blocks", 3000, 45000, ""},
        {"appended at the end", sheet.size(), sheet.size(), "<!-- end -->"},
        {"last bytes replaced", sheet.size() - 20, sheet.size(), "</worksheet>"},
        {"everything replaced", 0, sheet.size(), "<worksheet/>"},
        {"nothing changed", 500, 500, ""},
        // The new bytes repeat what copies after them referred to: distances of exactly 32768 and beyond.
        {"grown by almost the window", views, viewsEnd, std::string(32700, 'q')},
    };
    std::size_t resumedCount = 0;
    for (const Compression& c : kCompressions) {
        const std::string packed = Deflate(sheet, c);
        std::string old;
        SymbolStream symbols;
        ASSERT_TRUE(Decode(packed, sheet.size(), old, symbols));
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            const ContentChange change{k.from, k.to, k.inserted};
            const SymbolStream edited = EditSymbols(symbols, reinterpret_cast<const unsigned char*>(old.data()), change);
            EXPECT_EQ(InflateRaw(Write(edited)), Apply(sheet, change));
            const std::optional<std::string> resumed = Resumed(packed, old, change);
            if (resumed) {
                EXPECT_EQ(InflateRaw(*resumed), Apply(sheet, change));
                ++resumedCount;
            }
        }
    }
    // Resumed everywhere but where the change reaches the end, or the stream is stored blocks only.
    EXPECT_GE(resumedCount, (std::size(kCompressions) - 1) * (std::size(cases) - 3));
}

// Random changes of random streams (one seed, so a failure repeats).
TEST(Symbols, RandomChangesAreCarriedOver) {
    std::mt19937 random(20261216);
    const std::string sheet = SheetXml(800);
    for (int round = 0; round < 300; ++round) {
        const Compression& c = kCompressions[random() % std::size(kCompressions)];
        const std::string text = round % 5 == 0 ? sheet.substr(0, random() % sheet.size()) : sheet;
        const std::string packed = Deflate(text, c);
        std::string old;
        SymbolStream symbols;
        ASSERT_TRUE(Decode(packed, text.size(), old, symbols));
        std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        std::size_t to = std::min(text.size(), from + random() % (round % 3 == 0 ? 40000 : 64));
        const std::string inserted = text.substr(random() % (text.size() + 1), random() % 200);
        SCOPED_TRACE(std::to_string(round) + ": " + c.name + " [" + std::to_string(from) + ", " + std::to_string(to) + ") +" +
                     std::to_string(inserted.size()));
        const ContentChange change{from, to, inserted};
        ASSERT_EQ(InflateRaw(Write(EditSymbols(symbols, reinterpret_cast<const unsigned char*>(old.data()), change))),
                  Apply(text, change));
        if (const std::optional<std::string> resumed = Resumed(packed, old, change)) {
            ASSERT_EQ(InflateRaw(*resumed), Apply(text, change)) << "resumed";
        }
    }
}

// The original's bits are taken over from the first symbol after which no
// copy reaches back over the change: right after it where nothing does, past
// the last copy of the changed bytes where one does, and never before the
// next block inside a stored one.
TEST(Symbols, TheOriginalsBitsAreTakenOverWhereNoCopyReachesBack) {
    const std::string marked = "<marked id=\"0123456789abcdef\" what=\"a string found once before and once after\"/>";
    const std::string filler = SheetXml(400);  // repeats itself: its copies stay within it
    const std::string text = marked + filler + marked + filler;
    const std::size_t second = marked.size() + filler.size();
    const std::string sheet = SheetXml(2000);
    struct Case {
        const char* name;
        const std::string& text;
        ContentChange change;
        std::optional<std::size_t> resumeFrom, resumeBefore;  // none: all written again
    };
    const Case cases[] = {
        {"the marked string, copied later", text, {20, 30, "0"}, second + 30, second + marked.size() + 300},
        // Later rows copy from rows before the change: at most as far as a copy reaches.
        {"rows amid rows", sheet, {50000, 50010, "<x/>"}, 50010, 50010 + kCopyReach + 258},
        {"views near the start", sheet, {300, 320, ""}, 320, 2000},
        // Copies from the first filler into the second reach over the change: their distances change.
        {"the filler's copy, shorter", text, {text.size() - 5000, text.size() - 4990, "<x/>"}, std::nullopt, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string packed = Deflate(k.text, kCompressions[0]);
        std::string old;
        SymbolStream symbols;
        ASSERT_TRUE(Decode(packed, k.text.size(), old, symbols));
        ResumePoint p;
        const std::optional<std::string> resumed = Resumed(packed, old, k.change, &p);
        ASSERT_EQ(resumed.has_value(), k.resumeFrom.has_value());
        if (!resumed) continue;
        EXPECT_EQ(InflateRaw(*resumed), Apply(k.text, k.change));
        EXPECT_GE(p.at, *k.resumeFrom);
        EXPECT_LT(p.at, *k.resumeBefore);
        EXPECT_LT(p.headerBit, p.headerEnd);  // mid-block: the block's header copied
    }

    // Stored blocks: taken over from the next block's start, or not at all in the last.
    const std::string stored = Deflate(text, {"stored, in pieces", 0, Z_DEFAULT_STRATEGY, 10000});
    std::string old;
    SymbolStream symbols;
    ASSERT_TRUE(Decode(stored, text.size(), old, symbols));
    ResumePoint p;
    const ContentChange early{100, 110, "y"};
    const std::optional<std::string> resumed = Resumed(stored, old, early, &p);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(InflateRaw(*resumed), Apply(text, early));
    EXPECT_EQ(p.headerBit, p.headerEnd);
    EXPECT_EQ(p.at % 10000, 0u);
    EXPECT_FALSE(Resumed(stored, old, {text.size() - 10, text.size() - 5, ""}));

    // Stored blocks first, compressed ones after them: the search passes over the stored bytes.
    z_stream zs{};
    ASSERT_EQ(deflateInit2(&zs, 0, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string mixed(deflateBound(&zs, sheet.size()) + 1024, '\0');
    zs.next_out = reinterpret_cast<Bytef*>(mixed.data());
    zs.avail_out = static_cast<uInt>(mixed.size());
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sheet.data()));
    zs.avail_in = 30000;
    ASSERT_EQ(::deflate(&zs, Z_NO_FLUSH), Z_OK);
    ASSERT_EQ(deflateParams(&zs, 6, Z_DEFAULT_STRATEGY), Z_OK);
    zs.avail_in = static_cast<uInt>(sheet.size() - 30000);
    ASSERT_EQ(::deflate(&zs, Z_FINISH), Z_STREAM_END);
    mixed.resize(zs.total_out);
    deflateEnd(&zs);
    ASSERT_TRUE(Decode(mixed, sheet.size(), old, symbols));
    const ContentChange late{50000, 50010, "z"};
    const std::optional<std::string> afterStored = Resumed(mixed, old, late, &p);
    ASSERT_TRUE(afterStored);
    EXPECT_EQ(InflateRaw(*afterStored), Apply(sheet, late));
    EXPECT_GE(p.at, 50010u);
}

TEST(Symbols, TheChangeIsNarrowedToTheBytesThatDiffer) {
    const ContentChange c = NarrowChange("<a x=\"1\" y=\"2\"/>", "<a x=\"1\"/>", 10);
    EXPECT_EQ(c.from, 10u + 8);
    EXPECT_EQ(c.to, 10u + 14);
    EXPECT_EQ(c.inserted, "");
    const ContentChange same = NarrowChange("abc", "abc", 0);
    EXPECT_EQ(same.from, same.to);
    EXPECT_EQ(same.inserted, "");
    const ContentChange overlap = NarrowChange("aaa", "aaaa", 0);  // common start and end may not overlap
    EXPECT_EQ(Apply("aaa", overlap), "aaaa");
}

TEST(Symbols, DamagedOrForeignStreamsAreRefused) {
    const std::string sheet = SheetXml(300);
    const std::string packed = Deflate(sheet, kCompressions[0]);
    std::string content;
    SymbolStream symbols;
    std::string badType = packed;
    badType[0] = static_cast<char>(badType[0] | 0x06);  // block type 3
    std::string farBack;  // fixed block: literal 'a', then a copy of 3 bytes from 2 back
    {
        BitWriter bits;
        bits.Put(1, 1);
        bits.Put(1, 2);
        bits.PutCode(0x30 + 'a', 8);
        bits.PutCode(1, 7);  // length 3
        bits.PutCode(1, 5);  // distance 2
        bits.PutCode(0, 7);
        bits.Put(0, 8 - bits.PendingBits());
        farBack = bits.Bytes();
    }
    std::string storedBadLength = Deflate("abc", kCompressions[3]);
    storedBadLength[3] ^= 1;  // NLEN no longer the complement of LEN
    struct Case {
        const char* name;
        std::string data;
        std::size_t size;
    };
    const Case cases[] = {
        {"cut short", packed.substr(0, packed.size() / 2), sheet.size()},
        {"one byte short", packed.substr(0, packed.size() - 1), sheet.size()},
        {"bytes after its end", packed + "xyz", sheet.size()},
        {"larger than said", packed, sheet.size() - 1},
        {"smaller than said", packed, sheet.size() + 1},
        {"block type 3", badType, sheet.size()},
        {"copy from before the start", farBack, 4},
        {"stored block with a bad length", storedBadLength, 3},
        {"nothing", "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(Decode(k.data, k.size, content, symbols));
    }
}

TEST(HuffmanCode, LengthsStayWithinTheLimitAndTheCodeIsComplete) {
    std::vector<std::uint32_t> fibonacci(30);  // the most lopsided tree: 29 deep unlimited
    fibonacci[0] = fibonacci[1] = 1;
    for (std::size_t i = 2; i < fibonacci.size(); ++i) fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2];
    std::vector<std::uint32_t> one(19, 0), none(30, 0), even(286, 5);
    one[7] = 1000;
    struct Case {
        const char* name;
        std::vector<std::uint32_t> frequencies;
        int limit;
    };
    const Case cases[] = {{"fibonacci to 15", fibonacci, 15}, {"fibonacci to 7", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7},
                          {"a single symbol", one, 7},        {"no symbol", none, 15},
                          {"all alike", even, 15}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int n = static_cast<int>(k.frequencies.size());
        std::vector<std::uint8_t> lengths(n);
        CodeLengths(k.frequencies.data(), n, k.limit, lengths.data());
        double kraft = 0;
        int coded = 0;
        for (int s = 0; s < n; ++s) {
            EXPECT_LE(lengths[s], k.limit);
            if (k.frequencies[s]) {
                EXPECT_GT(lengths[s], 0) << s;
            }
            if (lengths[s]) {
                kraft += std::ldexp(1.0, -lengths[s]);
                ++coded;
            }
        }
        EXPECT_GE(coded, 2);
        EXPECT_DOUBLE_EQ(kraft, 1.0);
    }
}

}  // namespace
}  // namespace engine::deflate

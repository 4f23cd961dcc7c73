// Rewriting one stream: our reader and, after the tests, xlrd and the test
// tool's reader must find the edited stream with its new content and every
// other stream as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "engine/testdata/python_checks.h"
#include "support.h"

namespace engine::cfb::testing {
namespace {

std::string Apply(std::string data, const std::vector<StreamEdit>& edits) {
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        data.replace(static_cast<std::size_t>(it->offset), static_cast<std::size_t>(it->length), it->bytes);
    return data;
}

std::string Quote(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Bytes that differ from any the tests' files hold at the same place.
std::string Filler(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 13 + (i >> 7));
    return s;
}

struct Outcome {
    std::string before;  // the original file
    std::string after;   // the rewritten file
    std::map<std::string, std::string> expected;
};

// Rewrites `stream` of a copy of `file` in place, checks the result with our
// reader and asks for Python's check of it.
Outcome Rewrite(const fs::path& file, const std::string& stream, const std::vector<StreamEdit>& edits) {
    TempDir dir;
    const fs::path copy = dir.Copy(file);
    Outcome o;
    o.before = ReadFile(copy);
    {
        CompoundFile source(copy);
        const auto entry = source.FindRootStream(stream);
        if (!entry) {
            ADD_FAILURE() << "no stream " << stream;
            return o;
        }
        o.expected = StreamsOf(source);
        o.expected[stream] = Apply(o.expected[stream], edits);
        RewriteStream(source, *entry, edits, copy);
    }
    o.after = ReadFile(copy);
    CompoundFile result(copy);
    EXPECT_EQ(StreamsOf(result), o.expected);

    tidybook::testing::PythonCheck check(ChecksDir(), file.filename().string());
    const std::string name = check.Add(copy, "result.cfb");
    for (const auto& [path, bytes] : o.expected) check.Write("expected-" + Quote(path), bytes);
    const std::string original = check.Add(file, "original.cfb");
    check.Expect(ToolScript().string(), {"check", name, "expected-", original, stream});
    return o;
}

std::size_t DifferingBytes(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

fs::path Generated(const char* name) { return FixtureDir() / "generated" / name; }

// Same length: the file is the original with exactly the stream's changed
// bytes changed, in normal sectors and in the mini stream.
TEST(Rewrite, SameLengthChangesOnlyTheEditedBytes) {
    struct Case {
        fs::path file;
        std::string stream;
        std::uint64_t at;  // where the edits start
    };
    const Case cases[] = {
        {CorpusDir() / "poi-44593.xls", "Workbook", 500},
        {CorpusDir() / "sheetjs-BlankSheetTypes.xls", "Workbook", 500},
        {CorpusDir() / "poi-45761.xls", "Workbook", 40},  // in the mini stream
        {Generated("v4-mixed.cfb"), "Workbook", 4090},
        {Generated("v4-mixed.cfb"), "Small", 10},
        {Generated("v3-trailing-bytes.cfb"), "Workbook", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + c.stream);
        // A patch across a sector boundary, then an insertion and a deletion of
        // equal length that shift the bytes between them.
        const std::vector<StreamEdit> edits{{c.at, 30, Filler(30, 'a')}, {c.at + 40, 0, "xyz"}, {c.at + 80, 3, ""}};
        const Outcome o = Rewrite(c.file, c.stream, edits);
        ASSERT_EQ(o.after.size(), o.before.size());
        CompoundFile original(c.file);
        const std::string old = ReadStream(original, *original.FindRootStream(c.stream));
        const std::size_t changed = DifferingBytes(old, o.expected.at(c.stream));
        EXPECT_GT(changed, 30u);
        EXPECT_EQ(DifferingBytes(o.before, o.after), changed);
    }
}

TEST(Rewrite, NoEditsWritesTheSameFile) {
    const Outcome o = Rewrite(CorpusDir() / "poi-64130.xls", "Book", {});
    EXPECT_TRUE(o.after == o.before);
}

// Length changes within a pool: growing past the allocated sectors appends
// sectors (and FAT sectors, and a DIFAT sector when the header's list is
// full); shrinking keeps the file's size.
TEST(Rewrite, GrowAndShrink) {
    struct Case {
        fs::path file;
        std::string stream;
        std::vector<StreamEdit> edits;
        bool appends;
    };
    const Case cases[] = {
        {CorpusDir() / "poi-44593.xls", "Workbook", {{1000000, 0, Filler(70000, 'g')}}, true},
        {CorpusDir() / "poi-44593.xls", "Workbook", {{100, 4, ""}, {2000000, 300000, ""}}, false},
        {CorpusDir() / "sheetjs-freeze.xls", "Workbook", {{16000, 0, Filler(10, 'x')}}, false},  // fits its sectors
        {CorpusDir() / "calamine-any_sheets.xls", "Workbook", {{25510, 0, Filler(5000, 'e')}}, true},  // at the end
        {Generated("v3-full-fat.cfb"), "Workbook", {{0, 0, Filler(600, 'f')}}, true},
        {Generated("v3-fat-109.cfb"), "Workbook", {{12345, 0, Filler(1000, 'd')}}, true},
        {Generated("v3-trailing-bytes.cfb"), "Workbook", {{0, 0, Filler(5000, 't')}}, true},
        {Generated("v4-mixed.cfb"), "Workbook", {{4000, 0, Filler(20000, 'v')}}, true},
        {Generated("v4-mixed.cfb"), "Workbook", {{10, 4000, ""}}, false},
        // Mini stream: grows the mini stream itself (its chain and the mini FAT).
        {CorpusDir() / "poi-64130.xls", "Book", {{1000, 0, Filler(1500, 'm')}}, true},
        {CorpusDir() / "poi-xor-encryption-abc.xls", "Workbook", {{1620, 0, Filler(2000, 'n')}}, true},
        {CorpusDir() / "calamine-capitalized_wbook_stream.xls", "BOOK", {{50, 1000, ""}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + c.stream);
        const Outcome o = Rewrite(c.file, c.stream, c.edits);
        if (c.appends)
            EXPECT_GT(o.after.size(), o.before.size());
        else
            EXPECT_EQ(o.after.size(), o.before.size());
    }
}

// Across the 4096-byte cutoff, both ways, in both versions.
TEST(Rewrite, CrossingTheMiniStreamCutoff) {
    struct Case {
        fs::path file;
        std::string stream;
        std::vector<StreamEdit> edits;
    };
    const Case cases[] = {
        {CorpusDir() / "poi-45761.xls", "Workbook", {{2000, 0, Filler(3000, 'u')}}},
        {CorpusDir() / "sheetjs-CRLFR9.XLS", "Workbook", {{3000, 6000, ""}}},
        {Generated("v4-mini-workbook.cfb"), "Workbook", {{2999, 0, Filler(2000, 'w')}}},
        {Generated("v4-mixed.cfb"), "Workbook", {{100, 7000, Filler(10, 'z')}}},
        {Generated("v3-mixed.cfb"), "Workbook", {{0, 9000, ""}}},  // to nothing
        {Generated("v3-mixed.cfb"), "Workbook", {{0, 9000, Filler(4095, 'c')}}},
        {Generated("v3-mini-workbook.cfb"), "Workbook", {{3999, 0, "abcd"}}},  // 4000 -> 4004
        // No mini stream yet: the mini stream and the mini FAT are made.
        {Generated("v3-full-fat.cfb"), "Workbook", {{100, 64000, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + c.stream);
        Rewrite(c.file, c.stream, c.edits);
    }
}

// Bytes after the last sheet's end are ignored by workbook readers: xlrd
// must find the same cells after the stream moved out of the mini stream or
// grew past its sectors.
TEST(Rewrite, WorkbooksStayReadable) {
    struct Case {
        const char* file;
        std::size_t grow;
    };
    for (const Case& c : {Case{"poi-45761.xls", 3000}, Case{"poi-44593.xls", 70000}}) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const fs::path copy = dir.Copy(CorpusDir() / c.file);
        {
            CompoundFile source(copy);
            const std::uint32_t wb = *source.FindRootStream("Workbook");
            RewriteStream(source, wb, {{source.Entries()[wb].size, 0, std::string(c.grow, '\0')}}, copy);
        }
        tidybook::testing::PythonCheck check(ChecksDir(), c.file);
        check.Expect(ToolScript().string(),
                     {"cells", check.Add(copy, "result.xls"), check.Add(CorpusDir() / c.file, "original.xls")});
    }
}

// Two streams given whole new content, as an encrypted workbook's save gives
// them: the workbook stream longer and every byte new, a property stream in
// the mini stream at its length with other bytes; the others keep theirs.
TEST(Rewrite, SeveralStreamsWithNewContent) {
    TempDir dir;
    const fs::path file = CorpusDir() / "poi-password.xls";
    const fs::path copy = dir.Copy(file);
    std::map<std::string, std::string> expected;
    {
        CompoundFile source(copy);
        expected = StreamsOf(source);
        const std::uint32_t wb = *source.FindRootStream("Workbook");
        const std::uint32_t props = *source.FindRootStream("\x05SummaryInformation");
        ASSERT_LT(source.Entries()[props].size, 4096u);  // in the mini stream
        const std::string workbook = Filler(expected["Workbook"].size() + 5000, 'w');
        const std::string summary = Filler(expected["\x05SummaryInformation"].size(), 's');
        expected["Workbook"] = workbook;
        expected["\x05SummaryInformation"] = summary;
        RewriteStreams(source,
                       {{wb, std::make_shared<testing::BytesStream>(workbook)},
                        {props, std::make_shared<testing::BytesStream>(summary)}},
                       copy);
    }
    EXPECT_EQ(StreamsOf(CompoundFile(copy)), expected);
    tidybook::testing::PythonCheck check(ChecksDir(), "several");
    for (const auto& [path, bytes] : expected) check.Write("expected-" + Quote(path), bytes);
    check.Expect(ToolScript().string(), {"check", check.Add(copy, "result.cfb"), "expected-",
                                         check.Add(file, "original.cfb"), "Workbook"});
}

TEST(Rewrite, Version3SizeHighHalfWrittenZero) {
    // The check after the tests looks at the stored high half.
    Rewrite(Generated("v3-junk-high-size.cfb"), "Workbook", {{0, 0, "grown"}});
}

TEST(Rewrite, RefusedEditsLeaveTheFileUntouched) {
    TempDir dir;
    const fs::path copy = dir.Copy(CorpusDir() / "poi-45761.xls");
    const std::string before = ReadFile(copy);
    CompoundFile source(copy);
    const std::uint32_t wb = *source.FindRootStream("Workbook");
    const std::uint64_t size = source.Entries()[wb].size;
    const std::vector<std::vector<StreamEdit>> bad{
        {{size, 1, ""}},                  // past the end
        {{10, 5, "a"}, {12, 1, "b"}},     // overlapping
        {{100, 0, "a"}, {50, 0, "b"}},    // unsorted
    };
    for (const auto& edits : bad) EXPECT_THROW(RewriteStream(source, wb, edits, copy), Error);
    EXPECT_THROW(RewriteStream(source, 0, {}, copy), Error);  // the root is no stream
    EXPECT_EQ(ReadFile(copy), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(Rewrite, SourceRewrittenInPlaceIsNoLongerRead) {
    TempDir dir;
    const fs::path copy = dir.Copy(CorpusDir() / "poi-45761.xls");
    CompoundFile source(copy);
    const std::uint32_t wb = *source.FindRootStream("Workbook");
    RewriteStream(source, wb, {{0, 0, "new"}}, copy);
    // Its directory describes the old file: reading through it is refused.
    EXPECT_THROW(ReadStream(source, wb), Error);
}

TEST(Rewrite, ToAnotherTarget) {
    TempDir dir;
    const fs::path source = CorpusDir() / "poi-45761.xls";
    const fs::path target = dir.Path() / "copy.xls";
    CompoundFile file(source);
    const std::uint32_t wb = *file.FindRootStream("Workbook");
    RewriteStream(file, wb, {{0, 0, "new"}}, target);
    // The source stays open and readable.
    EXPECT_EQ(ReadStream(CompoundFile(target), wb), "new" + ReadStream(file, wb));
}

}  // namespace
}  // namespace engine::cfb::testing

// Reading checked against independent readers: xlrd's compound-file reader
// on every compound file of the corpus, and files written by the test tool
// (version 4, storages, a DIFAT chain) against the streams it wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support.h"

namespace engine::cfb::testing {
namespace {

struct CorpusLine {
    std::string file;
    bool ok = false;
};

std::vector<CorpusLine> CorpusListing() {
    std::vector<CorpusLine> lines;
    std::ifstream in(FixtureDir() / "corpus.tsv");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        CorpusLine l;
        std::string status;
        std::getline(fields, l.file, '\t');
        std::getline(fields, status, '\t');
        l.ok = status == "ok";
        lines.push_back(l);
    }
    return lines;
}

TEST(Corpus, EveryStreamAsXlrdReadsIt) {
    const auto listing = CorpusListing();
    ASSERT_GE(listing.size(), 20u) << "fixtures missing";
    for (const CorpusLine& l : listing) {
        SCOPED_TRACE(l.file);
        if (!l.ok) {
            // xlrd refuses it; we must refuse it too, with our own error.
            EXPECT_THROW(CompoundFile(CorpusDir() / l.file), Error);
            continue;
        }
        CompoundFile file(CorpusDir() / l.file);
        const auto expected = StreamsInFolder(FixtureDir() / "xlrd" / l.file);
        const auto got = StreamsOf(file);
        ASSERT_EQ(got.size(), expected.size());
        for (const auto& [path, bytes] : expected) {
            ASSERT_TRUE(got.count(path)) << path;
            EXPECT_TRUE(got.at(path) == bytes) << path << ": " << got.at(path).size() << " bytes, xlrd " << bytes.size();
        }
    }
}

TEST(Corpus, NotCompoundFilesAreRefused) {
    EXPECT_THROW(CompoundFile(CorpusDir() / "calamine-too_small.xls"), Error);
    EXPECT_THROW(CompoundFile(CorpusDir() / "openpyxl-null_file.xlsx"), Error);
    EXPECT_THROW(CompoundFile(CorpusDir() / "poi-testEXCEL_4.xls"), Error);
}

TEST(Corpus, RootNamesCompareWithoutAsciiCase) {
    CompoundFile capital(CorpusDir() / "calamine-capitalized_wbook_stream.xls");
    const auto book = capital.FindRootStream("Book");
    ASSERT_TRUE(book);
    EXPECT_EQ(capital.Entries()[*book].name, "BOOK");
    EXPECT_FALSE(capital.FindRootStream("Workbook"));

    CompoundFile macros(CorpusDir() / "poi-45761.xls");
    EXPECT_TRUE(macros.FindRootStream("workbook"));
    EXPECT_TRUE(macros.HasRootEntry("_vba_project_cur"));  // a storage
    EXPECT_FALSE(macros.FindRootStream("_VBA_PROJECT_CUR"));  // not a stream
    EXPECT_FALSE(macros.HasRootEntry("VBA"));                 // inside a storage, not in the root
    EXPECT_TRUE(macros.FindRootStream("\x05SummaryInformation"));
}

TEST(Generated, StreamsAsTheToolWroteThem) {
    for (const char* name : {"v4-mixed.cfb", "v4-mini-workbook.cfb", "v3-mixed.cfb", "v3-mini-workbook.cfb",
                             "v3-full-fat.cfb", "v3-difat.cfb", "v3-fat-109.cfb"}) {
        SCOPED_TRACE(name);
        const fs::path path = FixtureDir() / "generated" / name;
        CompoundFile file(path);
        EXPECT_EQ(StreamsOf(file), StreamsInFolder(path.string() + ".streams"));
    }
}

TEST(Generated, Version3IgnoresTheSizesHighHalf) {
    CompoundFile file(FixtureDir() / "generated" / "v3-junk-high-size.cfb");
    const auto wb = file.FindRootStream("Workbook");
    const auto small = file.FindRootStream("Small");
    ASSERT_TRUE(wb && small);
    EXPECT_EQ(file.Entries()[*wb].size, 5000u);
    EXPECT_EQ(ReadStream(file, *small).size(), 10u);
}

// Random access across sector and mini sector boundaries, and refusal past
// the end, in a stream of each kind.
TEST(Generated, ReadAtAnyOffset) {
    CompoundFile file(FixtureDir() / "generated" / "v3-mixed.cfb");
    for (const char* name : {"Workbook", "Small"}) {
        SCOPED_TRACE(name);
        const auto entry = file.FindRootStream(name);
        ASSERT_TRUE(entry);
        const std::string whole = ReadStream(file, *entry);
        auto stream = file.OpenStream(*entry);
        for (std::uint64_t offset : {0, 1, 63, 64, 511, 512, 1000}) {
            if (offset >= whole.size()) continue;
            const std::size_t n = std::min<std::size_t>(700, whole.size() - offset);
            std::string part(n, '\0');
            stream->ReadAt(offset, part.data(), n);
            EXPECT_EQ(part, whole.substr(offset, n)) << offset;
        }
        char c;
        EXPECT_THROW(stream->ReadAt(whole.size(), &c, 1), Error);
        EXPECT_THROW(stream->ReadAt(~std::uint64_t{0}, &c, 2), Error);
    }
    EXPECT_THROW(file.OpenStream(0), Error);      // the root is no stream
    EXPECT_THROW(file.OpenStream(10000), Error);  // no such entry
}

}  // namespace
}  // namespace engine::cfb::testing

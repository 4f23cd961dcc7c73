/*
 * Rewrites a file with a list of byte changes applied, checking the result as it is produced.
 * WriteSpliced sorts and validates the splices, then streams the old file through CheckedOutput,
 * which hands each chunk to the replacement file and to a LayoutScanner. Only after the last chunk
 * does Commit build the new layout and pass it to the caller's check.
 */
#include "engine/spreadsheetml/splice_writer.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "engine/ooxml/error.h"
#include "engine/spreadsheetml/error.h"
#include "engine/spreadsheetml/layout_reader.h"
#include "platform/replacement_file.h"

namespace engine::spreadsheetml {

namespace {

class CheckedOutput {
public:
    // Without spans the scanner parses everything. An empty list is different: it still selects
    // Tables::Expect.
    CheckedOutput(const std::filesystem::path& path, std::optional<std::vector<TableSpan>> tables)
        : file_(path), scanner_(tables ? Tables::Expect : Tables::Parse, tables ? std::move(*tables) : std::vector<TableSpan>{}) {}

    void Write(const char* data, std::size_t size) {
        file_.Write(data, size);
        Check(data, size, false);
    }
    void Commit(const WrittenLayoutCheck& check) {
        // The empty last chunk tells the scanner that the input has ended, which must happen
        // before Finish.
        Check(nullptr, 0, true);
        // Finish runs inside the callback because it reads the view elements' bytes back from the
        // written file, whose path is supplied here.
        file_.Commit([&](const std::filesystem::path& written) {
            WorkbookLayout layout;
            try {
                layout = scanner_.Finish(written);
            } catch (const platform::Error& e) {
                throw Error(std::string("書き込んだファイルを読み直せませんでした（") + e.what() + "）");
            }
            if (check) check(layout);
        });
    }

private:
    void Check(const char* data, std::size_t size, bool last) {
        try {
            scanner_.Feed(data, size, last);
        } catch (const ooxml::Error& e) {
            throw Error(std::string("書き込む内容が XML として正しくないため中止しました（") + e.what() + "）");
        } catch (const Error& e) {
            throw Error(std::string("書き込んだファイルを読み直せませんでした（") + e.what() + "）");
        }
    }

    platform::ReplacementFile file_;
    LayoutScanner scanner_;
};

// Where the tables' contents are in the written file: each moved by the
// splices before it; none at all when a splice falls inside one (the
// written file is then parsed whole).
std::optional<std::vector<TableSpan>> TablesAfter(const std::vector<Splice>& splices,
                                                  const std::vector<TableSpan>* tables) {
    if (!tables) return std::nullopt;
    std::vector<TableSpan> moved;
    std::int64_t shift = 0;
    auto s = splices.begin();
    for (const TableSpan& t : *tables) {
        // The iterator and the shift carry over from table to table, so splices and tables must
        // both be in file order. Ten bytes replaced by four ahead of a table at 100 to 200 move it
        // to 94 to 194. An insertion exactly at its start also moves it.
        for (; s != splices.end() && s->offset + s->length <= t.begin && (s->length > 0 || s->offset <= t.begin); ++s)
            shift += static_cast<std::int64_t>(s->text.size()) - static_cast<std::int64_t>(s->length);
        if (s != splices.end() && s->offset < t.end) return std::nullopt;
        moved.push_back({t.begin + shift, t.end + shift, t.crc});
    }
    return moved;
}

}  // namespace

void WriteSpliced(const std::filesystem::path& path, std::uint64_t size, std::vector<Splice> splices,
                  const WrittenLayoutCheck& check, const std::vector<TableSpan>* tables) {
    // At one offset, what is inserted there goes before what is replaced
    // from there (an element added after one whose neighbour is removed).
    std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
        return a.offset != b.offset ? a.offset < b.offset : (a.length == 0) > (b.length == 0);
    });
    std::uint64_t end = 0;
    for (const Splice& s : splices) {
        // Splices may touch but not overlap: after one covering 10 to 15, the next may start at
        // 15. This also keeps the subtraction in the copy loop from going below zero.
        if (s.offset < end || s.offset + s.length > size) throw Error("変更箇所が重なっています");
        end = s.offset + s.length;
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("ファイルを読み込めません");
    CheckedOutput out(path, TablesAfter(splices, tables));
    std::vector<char> buffer(64 * 1024);
    // Replaced bytes are read and dropped, not skipped by seeking, so a file shorter than expected
    // is noticed there too.
    const auto copy = [&](std::uint64_t count, bool keep) {
        while (count > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
            in.read(buffer.data(), static_cast<std::streamsize>(n));
            if (static_cast<std::size_t>(in.gcount()) != n) throw Error("ファイルが途中で切れています");
            if (keep) out.Write(buffer.data(), n);
            count -= n;
        }
    };
    std::uint64_t at = 0;
    // For offset 10, length 3 and text "ab", this copies up to 10, writes two bytes, drops three
    // and continues at 13.
    for (const Splice& s : splices) {
        copy(s.offset - at, true);
        out.Write(s.text.data(), s.text.size());
        copy(s.length, false);
        at = s.offset + s.length;
    }
    copy(size - at, true);
    in.close();  // Windows replaces no file that is still open
    out.Commit(check);
}

}  // namespace engine::spreadsheetml

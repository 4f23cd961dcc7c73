// The BIFF8/BIFF5 record walker and view records, on a workbook stream in
// memory. Where the stream reads as a book, it is tidied through the stream
// edits and the edited stream must read back tidy, with a second tidy
// changing nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/biff/book.h"
#include "engine/biff/record_reader.h"
#include "engine/biff/workbook_stream.h"
#include "fuzz/tidy_check.h"
#include "platform/error.h"

namespace {

using namespace engine;

std::string Apply(const std::string& bytes, const std::vector<cfb::StreamEdit>& edits) {
    std::string out;
    std::uint64_t at = 0;
    for (const cfb::StreamEdit& e : edits) {
        if (e.offset < at || e.offset > bytes.size() || e.length > bytes.size() - e.offset) std::abort();
        out.append(bytes, at, e.offset - at);
        out += e.bytes;
        at = e.offset + e.length;
    }
    out.append(bytes, at);
    return out;
}

struct Read {
    biff::WorkbookStream layout;
    model::WorkbookViews book;
};

Read ReadStream(const std::string& bytes) {
    cfb::BytesStream stream(bytes);
    biff::RecordReader reader(stream);
    Read r;
    r.layout = biff::ScanWorkbookStream(reader);
    if (r.layout.encrypted) throw platform::Error("encrypted");
    r.book = biff::ReadBook(r.layout);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Read before;
    try {
        before = ReadStream(bytes);
    } catch (const platform::Error&) {
        return 0;
    }
    model::WorkbookViews after = before.book;
    fuzz::Tidy(after);
    std::vector<cfb::StreamEdit> edits;
    try {
        cfb::BytesStream stream(bytes);
        biff::RecordReader reader(stream);
        edits = biff::BookEdits(before.layout, reader, before.book, after);
    } catch (const platform::Error&) {
        return 0;  // a view the file cannot hold
    }
    const std::string tidied = Apply(bytes, edits);

    Read again;
    try {
        again = ReadStream(tidied);
    } catch (const platform::Error&) {
        std::abort();  // the edited stream must read
    }
    model::WorkbookViews second = again.book;
    fuzz::Tidy(second);
    if (!model::SameViews(again.book, second)) std::abort();
    return 0;
}

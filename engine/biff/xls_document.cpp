#include "engine/biff/xls_document.h"

#include <fstream>

#include "engine/biff/book.h"
#include "engine/biff/record_reader.h"
#include "engine/cfb/compound_file.h"
#include "platform/replacement_file.h"

namespace engine::biff {

namespace {

std::string CannotOpen(const std::filesystem::path& path, const std::string& reason) {
    return document::CannotOpenMessage(path, reason);
}

std::string Damaged(const std::filesystem::path& path, const std::string& detail) {
    return CannotOpen(path, "ファイルが壊れています（" + detail + "）");
}

}  // namespace

bool IsBareBiffStream(std::string_view first) {
    return first.size() >= 2 && (first[1] == 0x00 || first[1] == 0x02 || first[1] == 0x04) && first[0] == 0x09;
}

std::string BareBiffMessage(const std::filesystem::path& path) {
    return CannotOpen(path, "Excel 2.x～4.x 形式のブックです。この形式には対応していません");
}

std::unique_ptr<document::Document> OpenXlsDocument(const std::filesystem::path& path) {
    return std::make_unique<XlsDocument>(path);
}

XlsDocument::XlsDocument(std::filesystem::path path) : XlsDocument(std::move(path), nullptr) {}

XlsDocument::XlsDocument(std::filesystem::path path, const StepOver* stepOver) : Document(std::move(path)) {
    Load(stepOver);
    views_ = original_;
}

XlsDocument::~XlsDocument() = default;

void XlsDocument::Load(const StepOver* stepOver) {
    stamp_ = document::FileStamp(path_);
    {
        // Excel 2.x-4.x files are a bare record stream, not a compound file.
        char first[2] = {};
        std::ifstream in(path_, std::ios::binary);
        in.read(first, 2);
        if (in.gcount() == 2 && IsBareBiffStream(std::string_view(first, 2))) throw platform::Error(BareBiffMessage(path_));
    }
    try {
        file_ = std::make_unique<cfb::CompoundFile>(path_);
        auto entry = file_->FindRootStream("Workbook");
        if (!entry) entry = file_->FindRootStream("Book");
        if (!entry) {
            if (file_->HasRootEntry("EncryptionInfo") && file_->HasRootEntry("EncryptedPackage"))
                throw platform::Error(CannotOpen(path_, "パスワードで保護（暗号化）されたブックです"));
            throw platform::Error(CannotOpen(path_, "Excel のブックではありません（ブックのストリームがありません）"));
        }
        entry_ = *entry;
        stream_ = file_->OpenStream(entry_);
        reader_ = std::make_unique<RecordReader>(*stream_);
        layout_ = ScanWorkbookStream(*reader_, stepOver);
        if (layout_.encrypted) throw platform::Error(CannotOpen(path_, "パスワードで保護（暗号化）されたブックです"));
        original_ = ReadBook(layout_);
    } catch (const UnsupportedVersion& e) {
        throw platform::Error(CannotOpen(path_, e.what()));
    } catch (const UnreadableViews& e) {
        throw platform::Error(CannotOpen(path_, e.what()));
    } catch (const biff::Error& e) {
        throw platform::Error(Damaged(path_, e.what()));
    } catch (const cfb::Error& e) {
        throw platform::Error(Damaged(path_, e.what()));
    }
}

void XlsDocument::Save() {
    if (!Changed()) return;
    if (stale_) {
        // The stream as saved, walked only now that a further save needs it.
        ReadAgainForSave(stamp_, [this] { Load(); });
        stale_ = false;
    }
    std::vector<cfb::StreamEdit> edits;
    try {
        edits = BookEdits(layout_, *reader_, original_, ViewsToWrite());
        if (edits.empty()) CheckNothingToWrite();
    } catch (const platform::Error& e) {  // cfb::Error, biff::Error and the check
        throw platform::Error(document::CannotSaveMessage(path_, e.what()));
    }
    if (!edits.empty()) {
        document::CheckWritable(path_);
        stamp_.CheckUnchanged(path_);
        // Read back as a new document would read it, except that the scan steps
        // over the records no view depends on where no edit touched them: the
        // rewrite has compared every byte of the written stream with the
        // original's and the edits.
        const StepOver unedited = SpansAfterEdits(layout_.neutral, edits);
        const platform::WrittenCheck check = [&](const std::filesystem::path& written) {
            CheckReadBack([&] { return XlsDocument(written, &unedited).Original(); });
        };
        try {
            cfb::RewriteStream(*file_, entry_, edits, path_, check);
        } catch (const platform::Error& e) {
            throw platform::Error(document::CannotSaveMessage(path_, e.what()));
        }
        // The stream's layout on disk is new. A run saves a workbook once: it
        // is walked again only if it is saved again.
        reader_.reset();
        stream_.reset();
        file_.reset();
        stamp_ = document::FileStamp(path_);
        stale_ = true;
    }
    original_ = views_;
}

}  // namespace engine::biff

#include "engine/biff/xls_document.h"

#include <algorithm>
#include <fstream>

#include "engine/biff/book.h"
#include "engine/biff/encrypted_book.h"
#include "engine/biff/record_reader.h"
#include "engine/biff_crypto/error.h"
#include "engine/cfb/compound_file.h"
#include "engine/crypto/crypto.h"
#include "platform/replacement_file.h"

namespace engine::biff {

namespace {

crypto::SecretBytes StreamDigest(cfb::Stream& stream);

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

std::unique_ptr<document::Document> OpenXlsDocument(const std::filesystem::path& path,
                                                    passwords::PasswordSource* passwords) {
    return std::make_unique<XlsDocument>(path, passwords);
}

XlsDocument::XlsDocument(std::filesystem::path path, passwords::PasswordSource* passwords)
    : Document(std::move(path)), passwords_(passwords) {
    Load();
    views_ = original_;
}

XlsDocument::XlsDocument(std::filesystem::path path, const StepOver* stepOver, const crypto::SecretString* password)
    : Document(std::move(path)) {
    Load(stepOver, password);
    views_ = original_;
}

XlsDocument::~XlsDocument() = default;

void XlsDocument::Load(const StepOver* stepOver, const crypto::SecretString* password) {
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
        encryption_.reset();
        // The scan stops at FILEPASS; the password found, it starts again
        // reading through the cipher.
        layout_ = ScanWorkbookStream(*reader_, stepOver);
        if (layout_.encrypted) {
            encryption_ = std::make_unique<EncryptedBook>(*file_, path_, *layout_.filePass, layout_.version, passwords_,
                                                          password);
            stream_ = encryption_->Decrypted(stream_);
            reader_ = std::make_unique<RecordReader>(*stream_);
            layout_ = ScanWorkbookStream(*reader_, stepOver, true);
        }
        original_ = ReadBook(layout_);
    } catch (const biff_crypto::Unsupported& e) {
        throw platform::Error(CannotOpen(path_, e.what()));
    } catch (const biff_crypto::Damaged& e) {
        throw platform::Error(Damaged(path_, e.what()));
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
        ReadAgainForSave(stamp_, [this] { Load(nullptr, password_ ? &*password_ : nullptr); });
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
        try {
            if (encryption_) {
                // Every byte after FILEPASS is encrypted anew, at its new offset.
                EncryptedBook::Written written = encryption_->Save(entry_, stream_, std::move(edits));
                // The original cannot be read any more when the check runs.
                const crypto::SecretBytes digest = StreamDigest(*written.plain);
                const platform::WrittenCheck check = [&](const std::filesystem::path& file) {
                    CheckEncryptedWrite(file, digest, unedited);
                };
                cfb::RewriteStreams(*file_, written.streams, path_, check);
            } else {
                const platform::WrittenCheck check = [&](const std::filesystem::path& written) {
                    CheckReadBack([&] { return XlsDocument(written, &unedited, nullptr).Original(); });
                };
                cfb::RewriteStream(*file_, entry_, edits, path_, check);
            }
        } catch (const platform::Error& e) {
            throw platform::Error(document::CannotSaveMessage(path_, e.what()));
        }
        // The stream's layout on disk is new. A run saves a workbook once: it
        // is walked again only if it is saved again.
        if (encryption_) password_ = encryption_->Password();
        reader_.reset();
        stream_.reset();
        encryption_.reset();
        file_.reset();
        stamp_ = document::FileStamp(path_);
        stale_ = true;
    }
    original_ = views_;
}

namespace {

// SHA-256 of a stream, read in chunks.
crypto::SecretBytes StreamDigest(cfb::Stream& stream) {
    constexpr std::size_t kChunk = 1 << 16;
    crypto::SecretBytes chunk(kChunk);
    crypto::Hasher hasher(crypto::Hash::Sha256);
    for (std::uint64_t at = 0; at < stream.Size(); at += kChunk) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, stream.Size() - at));
        stream.ReadAt(at, chunk.data(), n);
        hasher.Write({chunk.data(), n});
    }
    return hasher.Finish();
}

}  // namespace

void XlsDocument::CheckEncryptedWrite(const std::filesystem::path& written, const crypto::SecretBytes& plainDigest,
                                      const StepOver& unedited) const {
    CheckReadBack([&] {
        XlsDocument back(written, &unedited, &encryption_->Password());
        // Decrypted, the written stream is the plaintext meant, byte for
        // byte: what the view check steps over included.
        if (StreamDigest(*back.stream_) != plainDigest) throw platform::Error("書き込んだブックを復号すると内容が違います");
        if (back.encryption_->SummaryDigest() != encryption_->SummaryDigest())
            throw platform::Error("書き込んだブックを復号すると文書プロパティが違います");
        return back.Original();
    });
}

}  // namespace engine::biff

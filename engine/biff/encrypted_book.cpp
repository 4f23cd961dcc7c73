/*
 * Opens a workbook stream that has a FILEPASS record and later writes it back under a renewed key
 * with the same password. The constructor refuses storages it cannot re-key, finds the password
 * and keeps the cipher, together with the decrypted `encryption` stream where there is one.
 * Decrypted then gives the plaintext view that callers read and base their edits on. Save applies
 * those edits to that view and encrypts the outcome with the new cipher, so the stored stream, the
 * FILEPASS body and the `encryption` stream change key together.
 */
#include "engine/biff/encrypted_book.h"

#include <algorithm>
#include <cstring>

#include "engine/biff/cipher_stream.h"
#include "engine/biff_crypto/error.h"
#include "engine/document/save_checks.h"
#include "engine/passwords/find_password.h"

namespace engine::biff {

namespace {

using biff_crypto::Kind;
using biff_crypto::Unsupported;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool SameNoCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The entries of the root storage whose encryption under each kind is
// known: kept byte for byte (they are not encrypted), or the `encryption`
// stream, which a save re-keys. Anything else might be encrypted with the
// old key in a way not known here: the file is refused rather than left
// half under the old key.
void CheckEntries(const cfb::CompoundFile& file, Kind kind) {
    const auto& entries = file.Entries();
    // Entry 0 is the root itself. Only its direct children are judged, storages (type 1) and
    // streams (type 2) alike, so what lies inside an accepted storage is not looked at.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const cfb::DirectoryEntry& e = entries[i];
        if (e.parent != 0 || (e.type != 1 && e.type != 2)) continue;
        const std::string& n = e.name;
        if (SameNoCase(n, "Workbook") || SameNoCase(n, "Book")) continue;
        // The literals are split after the escape because a hex escape takes in every hex digit
        // that follows: the C of CompObj would otherwise become part of the character code.
        if (n == "\x01" "CompObj" || n == "\x01" "Ole" || n == "\x05" "SummaryInformation" ||
            n == "\x05" "DocumentSummaryInformation" || n == "\x06" "DataSpaces" || n == "MsoDataStore" ||
            n == "_VBA_PROJECT_CUR" || n == "XCB")
            continue;
        // Under any other kind this name falls through to the refusal at the end.
        if (kind == Kind::CryptoApi && n == "encryption") continue;
        // Embeddings, links, controls and list data are in the clear beside
        // RC4 and XOR; CryptoAPI puts them inside `encryption`.
        if (kind != Kind::CryptoApi &&
            (StartsWith(n, "MBD") || StartsWith(n, "LNK") || n == "Ctls" || n == "List Data"))
            continue;
        if (n == "_SX_DB_CUR") throw Unsupported("ピボットテーブルのキャッシュがある暗号化されたブックには対応していません");
        if (n == "Revision Log" || n == "User Names")
            throw Unsupported("変更履歴のある共有ブックで、暗号化されたものには対応していません");
        throw Unsupported("暗号化されたブックに、暗号化の扱いが分からないデータ「" + n + "」があります");
    }
}

std::string ReadWhole(const cfb::CompoundFile& file, std::uint32_t entry) {
    auto stream = file.OpenStream(entry);
    // Checked before the buffer is allocated, so a damaged size cannot demand a huge block of
    // memory.
    if (stream->Size() > biff_crypto::SummaryStream::kMaxSize)
        throw biff_crypto::Damaged("暗号化された文書プロパティ（encryption ストリーム）が大きすぎます");
    std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
    stream->ReadAt(0, bytes.data(), bytes.size());
    return bytes;
}

// Throws std::bad_cast for a cipher of another type, so it is called only where the CryptoAPI kind
// is established.
const biff_crypto::Rc4Cipher& AsRc4(const biff_crypto::RecordCipher& cipher) {
    return dynamic_cast<const biff_crypto::Rc4Cipher&>(cipher);
}

}  // namespace

EncryptedBook::EncryptedBook(const cfb::CompoundFile& file, const std::filesystem::path& path, const RecordRef& filePass,
                             Biff version, passwords::PasswordSource* source, const crypto::SecretString* known)
    : filePassRecord_(filePass), filePass_(filePass.payload, version == Biff::V5) {
    // Save overwrites the body as one run of bytes straight after the header, so the record must
    // be exactly that: a 54-byte payload needs an extent of 58.
    if (filePass.extent != 4 + filePass.payload.size()) throw biff_crypto::Damaged("FILEPASS レコードの長さが不正です");
    // Comes before the password search, so a file that will be refused does not first ask for a
    // password.
    CheckEntries(file, filePass_.kind());
    // Tries one password and, on success, leaves its cipher in cipher_. Errors other than
    // Unsupported pass through and end the search.
    const auto opens = [&](const crypto::SecretString& password) {
        try {
            cipher_ = filePass_.Open(password);
        } catch (const Unsupported&) {
            cipher_.reset();  // a password no file of this kind can have
        }
        return cipher_ != nullptr;
    };
    if (known) {
        if (!opens(*known)) throw passwords::WrongPassword(document::CannotOpenMessage(path, "パスワードが違います"));
        password_ = *known;
    } else {
        password_ = passwords::FindPassword(path, source, opens).password;
        // Covers a search that returns a password while no cipher is held, since everything below
        // and both public methods use cipher_.
        if (!cipher_) opens(password_);
    }
    if (filePass_.kind() == Kind::CryptoApi) {
        for (std::size_t i = 1; i < file.Entries().size(); ++i) {
            const cfb::DirectoryEntry& e = file.Entries()[i];
            // The index is kept because Save must name the same directory entry when it replaces
            // the stream.
            if (e.parent == 0 && e.type == 2 && e.name == "encryption") summaryEntry_ = static_cast<std::uint32_t>(i);
        }
        if (summaryEntry_) {
            summary_ = std::make_unique<biff_crypto::SummaryStream>(ReadWhole(file, *summaryEntry_), AsRc4(*cipher_));
            summaryDigest_ = summary_->Digest();
        }
    }
}

EncryptedBook::~EncryptedBook() = default;

// Each view gets its own clone of the cipher, so cipher_ remains here for further views.
std::shared_ptr<cfb::Stream> EncryptedBook::Decrypted(std::shared_ptr<cfb::Stream> stored) const {
    return std::make_shared<CipherStream>(std::move(stored), cipher_->Clone(), CipherStream::Direction::Decrypt,
                                          filePassRecord_.End());
}

// `decrypted` is the plaintext view and `edits` are in its offsets. Nothing is encrypted here for
// the workbook stream; that happens as the returned stream is read.
EncryptedBook::Written EncryptedBook::Save(std::uint32_t entry, std::shared_ptr<cfb::Stream> decrypted,
                                           std::vector<cfb::StreamEdit> edits) const {
    // Only the first edit is tested, so the edits must come sorted by offset.
    if (!edits.empty() && edits.front().offset < filePassRecord_.End())
        throw biff_crypto::Damaged("FILEPASS レコードより前を書き換えることはできません");
    biff_crypto::FilePass::Renewed renewed = filePass_.Renew(password_);
    // An equal length keeps every later offset valid, both those of the edits and the end of
    // FILEPASS at which encryption starts.
    if (renewed.body.size() != filePassRecord_.payload.size()) throw biff_crypto::Damaged("FILEPASS レコードの長さが不正です");
    // Goes in front to keep the order by offset, and starts 4 bytes in to leave the record header
    // alone.
    edits.insert(edits.begin(), cfb::StreamEdit{filePassRecord_.offset + 4, renewed.body.size(), renewed.body});
    Written out;
    out.plain = cfb::EditStream(std::move(decrypted), std::move(edits));
    // Wraps the same object as out.plain, so the plaintext handed back is exactly what gets
    // encrypted.
    out.streams.push_back({entry, std::make_shared<CipherStream>(out.plain, renewed.cipher->Clone(),
                                                                 CipherStream::Direction::Encrypt, filePassRecord_.End())});
    // Uses the cipher that belongs to the new FILEPASS body; with the old one, this stream could
    // no longer be opened beside the saved workbook.
    if (summary_)
        out.streams.push_back({*summaryEntry_, std::make_shared<cfb::BytesStream>(summary_->Encrypted(AsRc4(*renewed.cipher)))});
    return out;
}

}  // namespace engine::biff

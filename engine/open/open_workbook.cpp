/*
 * Sniffs a file's kind and hands it to the reader for that format. A ZIP file goes through package
 * lookup, which separates XML workbooks from binary ones. A compound file is searched for its root
 * entries first; an encrypted one is unlocked and then takes the same package path with its
 * decrypted container. Errors of the zip, cfb, ooxml and platform layers leave as a
 * platform::Error that gives the reason.
 */
#include "engine/open/open_workbook.h"

#include "engine/biff/xls_document.h"
#include "engine/cfb/compound_file.h"
#include "engine/document/save_checks.h"
#include "engine/encrypted_package/open_encrypted.h"
#include "engine/ooxml/error.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/workbook_document.h"
#include "engine/open/file_kind.h"
#include "engine/spreadsheetml/spreadsheetml_document.h"
#include "engine/xlsb/xlsb_document.h"
#include "engine/zip/archive.h"
#include "platform/error.h"

namespace engine::open {

namespace {

// Being noreturn, it can end a function that returns a value, and a catch block that calls it
// never falls through to the code below.
[[noreturn]] void CannotOpen(const std::filesystem::path& path, const std::string& reason) {
    throw platform::Error(document::CannotOpenMessage(path, reason));
}

// `container`: where the package's bytes are, the file itself or its
// decrypted content; `notWorkbook`: the reason when the package is none.
std::unique_ptr<document::Document> OpenPackage(const std::filesystem::path& path,
                                                std::shared_ptr<const zip::Container> container,
                                                const char* notWorkbook) {
    auto archive = std::make_unique<zip::Archive>(path, container);
    ooxml::WorkbookLocation location = ooxml::LocateWorkbook(*archive);
    switch (location.kind) {
        case ooxml::PackageKind::XmlWorkbook:
            return std::make_unique<ooxml::WorkbookDocument>(path, std::move(archive), std::move(location));
        case ooxml::PackageKind::BinaryWorkbook:
            // The xlsb reader opens the container for itself, so this archive is dropped first.
            // The container outlives it: the archive was given a copy of the shared pointer, and
            // `container` is moved only on the next line.
            archive.reset();
            return xlsb::OpenXlsbDocument(path, std::move(container));
        case ooxml::PackageKind::NotWorkbook: break;
    }
    CannotOpen(path, notWorkbook);
}

std::unique_ptr<document::Document> OpenCompound(const std::filesystem::path& path, passwords::PasswordSource* passwords) {
    bool encrypted = false, workbook = false;
    {
        // The inner block closes the compound file before the decryption or the .xls reader opens
        // the same path again.
        const cfb::CompoundFile file(path);
        // Both entries must be there. Encryption is acted on before `workbook`, so a file that
        // shows both is treated as an encrypted package.
        encrypted = file.HasRootEntry("EncryptionInfo") && file.HasRootEntry("EncryptedPackage");
        workbook = file.FindRootStream("Workbook") || file.FindRootStream("Book");
    }
    // An encrypted package of any kind (.xlsx, .xlsm, .xlsb) looks the same.
    if (encrypted)
        return OpenPackage(path, encrypted_package::UnlockEncryptedPackage(path, passwords),
                           "暗号化されたファイルの中身が Excel のブックではありません");
    if (!workbook) CannotOpen(path, "Excel のブックではありません（複合ファイルにブックのデータがありません）");
    return biff::OpenXlsDocument(path, passwords);
}

}  // namespace

std::unique_ptr<document::Document> OpenWorkbook(const std::filesystem::path& path, passwords::PasswordSource* passwords) {
    FileKind kind;
    // Kept apart from the try below so that a file that cannot be read is reported with that
    // reason and not as a damaged one.
    try {
        kind = SniffFile(path);
    } catch (const platform::Error& e) {
        CannotOpen(path, e.what());
    }
    try {
        switch (kind) {
            case FileKind::Zip: return OpenPackage(path, zip::PlainFile(), "Excel のブックではありません");
            case FileKind::Compound: return OpenCompound(path, passwords);
            case FileKind::SpreadsheetMl: return spreadsheetml::OpenSpreadsheetMlDocument(path);
            case FileKind::OldBiff: throw platform::Error(biff::BareBiffMessage(path));
            case FileKind::Html:
                CannotOpen(path, "Web ページ（HTML 形式）として保存されたファイルです。この形式には対応していません");
            case FileKind::NotWorkbook: break;
        }
    } catch (const zip::Error& e) {
        CannotOpen(path, std::string("ファイルが壊れています（") + e.what() + "）");
    } catch (const cfb::Error& e) {
        CannotOpen(path, std::string("ファイルが壊れています（") + e.what() + "）");
    } catch (const ooxml::UnsafeXml& e) {
        CannotOpen(path, e.what());
    } catch (const platform::Error& e) {
        const std::string message = e.what();
        // A refusal raised by CannotOpen inside the try also lands here and must not be wrapped a
        // second time. The bare throw keeps the exception's own type, so a caller can still catch
        // passwords::WrongPassword or PasswordNeeded.
        if (message.rfind("ブック「", 0) == 0) throw;  // already worded for the user
        CannotOpen(path, "ファイルが壊れています（" + message + "）");
    }
    // Reached only through the break for NotWorkbook: the other kinds return or throw.
    CannotOpen(path, "Excel のブックではありません");
}

}  // namespace engine::open

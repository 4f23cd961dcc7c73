/*
 * Loads the view state of a binary workbook and writes changed views back into its ZIP package.
 * Load finds the workbook part, follows each listed sheet through the relationships to its part,
 * and keeps the parsed sheets and their index part names side by side in tab order. Save compares
 * the views to write with the model that was loaded, turns the differences into prefix
 * replacements and gives them to zip::Rewrite with a check that reads the result back. After a
 * save the parsed parts describe the earlier package, so a further save with changes loads them
 * again first.
 */
#include "engine/xlsb/xlsb_document.h"

#include <algorithm>
#include <map>

#include "engine/ooxml/error.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/relationships.h"
#include "engine/xlsb/binary_index.h"
#include "engine/xlsb/error.h"
#include "engine/xlsb/record_stream.h"
#include "engine/xlsb/sheet_edit.h"
#include "engine/zip/zip.h"

namespace engine::xlsb {

namespace {

// Limits on the declared inflated size, which Archive::ReadAll compares before it reserves memory:
// 16u << 20 is 16,777,216 bytes, and the index limit is four times that.
constexpr std::size_t kMaxWorkbookPart = 16u << 20;
constexpr std::size_t kMaxRelationships = 16u << 20;
constexpr std::size_t kMaxIndexPart = 64u << 20;

// Load turns nullopt into an error, so a single sheet of another type keeps the whole workbook
// from opening.
std::optional<model::SheetKind> KindOf(std::string_view relationshipType) {
    const std::string_view tail = ooxml::TypeTail(relationshipType);
    if (tail == "worksheet") return model::SheetKind::Worksheet;
    if (tail == "chartsheet") return model::SheetKind::Chartsheet;
    if (tail == "dialogsheet") return model::SheetKind::Dialogsheet;
    if (tail == "xlMacrosheet" || tail == "xlIntlMacrosheet" || tail == "macrosheet") return model::SheetKind::Macrosheet;
    return std::nullopt;
}

// A part without a relationships part gives an empty map; when an id occurs twice, emplace keeps
// the first.
std::map<std::string, ooxml::Relationship> RelationshipsOf(const zip::Archive& archive, const std::string& part) {
    std::map<std::string, ooxml::Relationship> byId;
    if (const zip::Entry* rels = archive.Find(ooxml::RelationshipsPartName(part)))
        for (ooxml::Relationship& r : ooxml::ReadRelationships(archive.ReadAll(*rels, kMaxRelationships)))
            byId.emplace(r.id, std::move(r));
    return byId;
}

// The sheet part's binary index, if it has one in the package.
std::optional<std::string> IndexPartOf(const zip::Archive& archive, const std::string& sheetPart) {
    for (const auto& [id, r] : RelationshipsOf(archive, sheetPart)) {
        if (r.external || ooxml::TypeTail(r.type) != "xlBinaryIndex") continue;
        // The first index found in id order wins. One whose target is not in the package is passed
        // over, as if the relationship were absent.
        if (const zip::Entry* e = archive.Find(ooxml::ResolveTarget(sheetPart, r.target))) return e->name;
    }
    return std::nullopt;
}

// Reads one part, naming it in any failure.
template <class F>
auto ReadPart(const std::string& part, F read) {
    // Zip errors go on as they are; other platform errors are raised again with the part's name in
    // front.
    try {
        return read();
    } catch (const zip::Error&) {
        throw;
    } catch (const platform::Error& e) {
        throw Error("部品 " + part + ": " + e.what());
    }
}

// The view state of a workbook part and its sheet parts (in tab order).
model::WorkbookViews ViewsOf(const WorkbookPart& workbook, const std::vector<SheetPart>& sheets) {
    model::WorkbookViews book = WorkbookModel(workbook);
    // Names and visibility are stored in the workbook part, not in the sheet parts, so they are
    // carried over before the sheet's own model replaces the entry.
    for (std::size_t i = 0; i < sheets.size() && i < book.sheets.size(); ++i) {
        model::Sheet sheet = SheetModel(sheets[i], book.windows.size());
        sheet.name = book.sheets[i].name;
        sheet.visibility = book.sheets[i].visibility;
        book.sheets[i] = std::move(sheet);
    }
    return book;
}

SheetPart ReadSheet(zip::PartReader& reader, const std::string& name, model::SheetKind kind) {
    return ReadPart(name, [&] {
        // The stream asks the reader for bytes as parsing needs them, within kMaxSheetPrefix, so
        // the part is not inflated into memory first.
        RecordStream stream([&](char* b, std::size_t n) { return reader.Read(b, n); }, kMaxSheetPrefix);
        return ReadSheetPart(stream, name, kind);
    });
}

}  // namespace

// A null container means that the file itself is the package. Loading here means that a
// constructed document has been read in full: any failure leaves no object.
XlsbDocument::XlsbDocument(std::filesystem::path path, std::shared_ptr<const zip::Container> container)
    : Document(std::move(path)), container_(container ? std::move(container) : zip::PlainFile()) {
    Load();
}

// Defined here because the header only declares zip::Archive, and unique_ptr needs the complete
// type to delete it.
XlsbDocument::~XlsbDocument() = default;

void XlsbDocument::Load() {
    try {
        // Stamped before the first read, so that a change made to the file while it is being read
        // also differs from the stamp when Save checks it.
        stamp_ = document::FileStamp(path_);
        archive_ = std::make_unique<zip::Archive>(path_, container_);
        const ooxml::WorkbookLocation location = ooxml::LocateWorkbook(*archive_);
        if (location.kind != ooxml::PackageKind::BinaryWorkbook) throw Error("バイナリ形式のブックではありません");
        const zip::Entry* entry = archive_->Find(location.part);
        if (!entry) throw Error("ブックの部品 " + location.part + " がありません");
        workbook_ = ReadPart(location.part, [&] {
            return ReadWorkbookPart(archive_->ReadAll(*entry, kMaxWorkbookPart), entry->name);
        });
        if (workbook_.sheets.empty()) throw Error("シートが 1 枚もありません");

        const auto relationships = RelationshipsOf(*archive_, workbook_.name);
        // Load runs again for a second save; without clearing, the new sheets would be added
        // behind the old ones.
        sheets_.clear();
        indexParts_.clear();
        for (std::size_t i = 0; i < workbook_.sheets.size(); ++i) {
            const BundleSheet& s = workbook_.sheets[i];
            const auto it = relationships.find(s.relationshipId);
            // An external target lies outside the package, so it counts as missing.
            if (it == relationships.end() || it->second.external)
                throw Error("シート「" + s.name + "」の参照先がありません");
            const auto kind = KindOf(it->second.type);
            if (!kind) throw Error("シート「" + s.name + "」の種類が分かりません");
            const zip::Entry* part = archive_->Find(ooxml::ResolveTarget(workbook_.name, it->second.target));
            if (!part) throw Error("シート「" + s.name + "」の部品がありません");
            sheets_.push_back(ReadSheet(*archive_->Open(*part), part->name, *kind));
            // Pushed for every sheet, nullopt included, so that indexParts_[i] belongs to
            // sheets_[i].
            indexParts_.push_back(IndexPartOf(*archive_, part->name));
        }
        // Save works out its edits against original_, so it must describe exactly the parts held
        // in workbook_ and sheets_.
        original_ = ViewsOf(workbook_, sheets_);
        views_ = original_;
    } catch (const zip::Error& e) {
        throw Error(document::CannotOpenMessage(path_, std::string("ファイルが壊れています（") + e.what() + "）"));
    } catch (const platform::Error& e) {
        throw Error(document::CannotOpenMessage(path_, std::string("ファイルが壊れています（") + e.what() + "）"));
    }
}

model::WorkbookViews XlsbDocument::ReadWhole(const zip::Archive& file) {
    // Takes only the path and the container from the archive, so an encrypted package is opened
    // the same way and nothing held by this document influences the result.
    return XlsbDocument(file.Path(), file.Holder()).Original();
}

// Read as a new document would read the written package, except that what
// the rewrite copied byte for byte is taken as read from the original: the
// package's structure (content types and relationships, which lead to the
// same parts while the workbook part lists the same sheets) and any part
// left as it was. The parts it changed are read through the same readers,
// from the data as written.
model::WorkbookViews XlsbDocument::ReadWrittenViews(const zip::WrittenArchive& written) const {
    if (!ooxml::SameStructure(written, workbook_.name)) return ReadWhole(written.File());

    const zip::Entry* book = written.Find(workbook_.name);
    if (!book) throw Error("ブックの部品 " + workbook_.name + " がありません");
    WorkbookPart workbook;
    if (!written.Copied(*book))
        workbook = ReadPart(book->name, [&] { return ReadWorkbookPart(written.ReadAll(*book, kMaxWorkbookPart), book->name); });
    const WorkbookPart& readBook = written.Copied(*book) ? workbook_ : workbook;
    // Only the ids and their order matter here, since they decide which part each tab reads; a
    // changed visibility still passes. With rId1, rId2 before and rId2, rId1 now, the lists differ
    // and the package is read whole.
    const bool sameSheets = std::equal(readBook.sheets.begin(), readBook.sheets.end(), workbook_.sheets.begin(),
                                       workbook_.sheets.end(), [](const BundleSheet& a, const BundleSheet& b) {
                                           return a.relationshipId == b.relationshipId;
                                       });
    if (!sameSheets || sheets_.size() != readBook.sheets.size()) return ReadWhole(written.File());

    std::vector<SheetPart> sheets;
    for (const SheetPart& was : sheets_) {
        const zip::Entry* part = written.Find(was.name);
        if (!part) throw Error("部品 " + was.name + " がありません");
        // A copied sheet reuses its earlier parse; a rewritten one is parsed from the written
        // data, with the kind already known from its unchanged relationship.
        sheets.push_back(written.Copied(*part) ? was : ReadSheet(*written.Open(*part), part->name, was.kind));
    }
    return ViewsOf(readBook, sheets);
}

void XlsbDocument::Save() {
    if (!Changed()) return;
    if (stale_) {
        // The parts as saved, read only now that a further save needs them.
        ReadAgainForSave(stamp_, [this] { Load(); });
        stale_ = false;
    }
    const model::WorkbookViews toWrite = ViewsToWrite();
    std::vector<zip::Replacement> changes;
    try {
        if (auto edit = WorkbookPartEdit(workbook_, original_, toWrite))
            changes.push_back({workbook_.name, std::move(edit->newPrefix), edit->oldPrefixLength});
        for (std::size_t i = 0; i < sheets_.size() && i < toWrite.sheets.size(); ++i) {
            auto edit = SheetPartEdit(sheets_[i], original_.sheets[i], toWrite.sheets[i]);
            if (!edit) continue;
            // Signed, because a prefix may shrink: 500 bytes replaced by 486 give -14, where
            // unsigned subtraction would wrap.
            const std::int64_t delta = static_cast<std::int64_t>(edit->newPrefix.size()) -
                                       static_cast<std::int64_t>(edit->oldPrefixLength);
            // The index holds offsets into the sheet part, which stay right while the prefix keeps
            // its length. If 400 bytes become 432, what followed byte 400 lies 32 further on, and
            // the index has to be rewritten too.
            if (delta != 0 && indexParts_[i]) {
                // The name was taken from an entry of this same archive, as Load sets archive_ and
                // indexParts_ together.
                const zip::Entry* index = archive_->Find(*indexParts_[i]);
                std::string moved = ReadPart(index->name, [&] {
                    return MoveIndexOffsets(archive_->ReadAll(*index, kMaxIndexPart), edit->oldPrefixLength, delta);
                });
                // The old length is the whole part, so nothing of the former index remains behind
                // the new content.
                changes.push_back({index->name, std::move(moved), index->uncompressedSize});
            }
            changes.push_back({sheets_[i].name, std::move(edit->newPrefix), edit->oldPrefixLength});
        }
        // Reached when the views have changed but no part gave an edit. If this returns, Save ends
        // below with the file, original_ and stale_ untouched.
        if (changes.empty()) CheckNothingToWrite();
    } catch (const platform::Error& e) {
        throw Error(document::CannotSaveMessage(path_, e.what()));
    }
    if (changes.empty()) return;

    // The replacements hold prefix lengths measured in the package as loaded, so they fit only if
    // the file is still that one.
    document::CheckWritable(path_);
    stamp_.CheckUnchanged(path_);
    try {
        // ReadWrittenViews takes copied parts from workbook_ and sheets_, so these must still
        // describe the package before the save while the check runs.
        const zip::WrittenCheck check = [this](const zip::WrittenArchive& written) {
            CheckReadBack([&] { return ReadWrittenViews(written); });
        };
        archive_ = std::make_unique<zip::Archive>(zip::Rewrite(*archive_, changes, path_, check));
    } catch (const platform::Error& e) {
        throw Error(document::CannotSaveMessage(path_, e.what()));
    }
    // What is on disk now is the new starting point. A run saves a workbook
    // once: its parts are read again only if it is saved again.
    stamp_ = document::FileStamp(path_);
    // From here workbook_, sheets_ and indexParts_ lag behind the file; stale_ keeps the next save
    // from computing edits with their old lengths.
    original_ = views_;
    stale_ = true;
}

std::unique_ptr<document::Document> OpenXlsbDocument(const std::filesystem::path& path,
                                                    std::shared_ptr<const zip::Container> container) {
    return std::make_unique<XlsbDocument>(path, std::move(container));
}

}  // namespace engine::xlsb

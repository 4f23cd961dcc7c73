/*
 * Opens a workbook package, keeps its parts in memory and saves changed views by replacing the
 * beginning of the parts concerned. Load reads the workbook part, follows its relationships to
 * each sheet part and derives the model from them; that model is kept twice, as the baseline and
 * as the editable state. Save writes the difference between the two onto copies, turns them into
 * replacements and gives the rewrite a check that reads the written views back. After a successful
 * save the parts in memory are out of date, so the next save loads them again first.
 */
#include "engine/ooxml/workbook_document.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/ooxml/error.h"
#include "engine/ooxml/package.h"
#include "engine/ooxml/relationships.h"
#include "engine/zip/zip.h"

namespace engine::ooxml {

namespace {

// 16 << 20 is 16777216, the limit handed to ReadAll for the relationships part.
constexpr std::size_t kMaxRelationships = 16u << 20;

[[noreturn]] void CannotOpen(const std::filesystem::path& path, const std::string& reason) {
    throw Error(document::CannotOpenMessage(path, reason));
}

// Several type names lead to Macrosheet. An unknown type gives nullopt, on which Load refuses the
// whole workbook.
std::optional<SheetKind> KindOf(std::string_view relationshipType) {
    const std::string_view tail = TypeTail(relationshipType);
    if (tail == "worksheet") return SheetKind::Worksheet;
    if (tail == "chartsheet") return SheetKind::Chartsheet;
    if (tail == "dialogsheet") return SheetKind::Dialogsheet;
    if (tail == "xlMacrosheet" || tail == "xlIntlMacrosheet" || tail == "macrosheet") return SheetKind::Macrosheet;
    return std::nullopt;
}

// Reads one part, naming it in any failure.
template <class F>
auto ReadPart(const std::string& part, F read) {
    try {
        return read();
    } catch (const UnsafeXml& e) {
        // Rethrown as UnsafeXml and not as Error, so that Load reports it without the damaged-file
        // wording.
        throw UnsafeXml("部品 " + part + " の " + e.what());
    } catch (const zip::Error&) {
        // Passed on as it is, because Load has a handler of its own for it.
        throw;
    } catch (const Error& e) {
        throw Error("部品 " + part + ": " + e.what());
    }
}

// Holds the reader by reference, so the result must not outlive it; callers keep the reader in a
// local for the whole read.
ChunkReader ReaderOf(zip::PartReader& reader) {
    return [&reader](char* buffer, std::size_t size) { return reader.Read(buffer, size); };
}

}  // namespace

WorkbookDocument::WorkbookDocument(std::filesystem::path path, std::unique_ptr<zip::Archive> archive,
                                   std::optional<WorkbookLocation> location)
    : Document(std::move(path)), archive_(std::move(archive)) {
    // A location is used only together with the archive it was passed with. Without one, it is
    // dropped and Load finds the workbook part itself.
    Load(archive_ ? std::move(location) : std::nullopt);
}

WorkbookDocument::~WorkbookDocument() = default;

void WorkbookDocument::Load(std::optional<WorkbookLocation> located) {
    try {
        // Taken before Load opens the archive, so a file replaced between the two steps is
        // compared against the earlier stamp when Save checks it.
        stamp_ = document::FileStamp(path_);
        // Already set on a reload after a save: archive_ is then the rewritten package, and the
        // path is not opened again.
        if (!archive_) archive_ = std::make_unique<zip::Archive>(path_);
        const WorkbookLocation location = located ? std::move(*located) : LocateWorkbook(*archive_);
        if (location.kind == PackageKind::NotWorkbook) CannotOpen(path_, "Excel のブックではありません");
        if (location.kind == PackageKind::BinaryWorkbook) CannotOpen(path_, "バイナリ形式（.xlsb）のブックです");

        workbook_ = ReadPart(location.part, [&] {
            const auto reader = archive_->Open(*archive_->Find(location.part));
            return ReadWorkbookPart(ReaderOf(*reader), location.part);
        });
        // Keyed by relationship id; emplace keeps the first of two equal ids. A package without
        // the relationships part leaves the map empty, and the first sheet then fails the lookup
        // below.
        std::map<std::string, Relationship> relationships;
        if (const zip::Entry* rels = archive_->Find(RelationshipsPartName(location.part)))
            for (Relationship& r : ReadRelationships(archive_->ReadAll(*rels, kMaxRelationships)))
                relationships.emplace(r.id, std::move(r));

        if (workbook_.sheets.empty()) throw Error("シートが 1 枚もありません");
        sheets_.clear();
        // sheets_ follows the order of workbook_.sheets, so one index means the same sheet in both
        // and in the model.
        for (const SheetEntry& entry : workbook_.sheets) {
            const auto it = relationships.find(entry.relationshipId);
            if (it == relationships.end() || it->second.external)
                throw Error("シート「" + entry.name + "」の参照先がありません");
            const auto kind = KindOf(it->second.type);
            if (!kind) throw Error("シート「" + entry.name + "」の種類が分かりません");
            // A target may be relative to the part that owns the relationship:
            // "worksheets/sheet1.xml" in "xl/workbook.xml" means "xl/worksheets/sheet1.xml".
            const zip::Entry* part = archive_->Find(ResolveTarget(location.part, it->second.target));
            if (!part) throw Error("シート「" + entry.name + "」の部品がありません");
            sheets_.push_back({entry, ReadPart(part->name, [&] {
                                   const auto reader = archive_->Open(*part);
                                   return ReadSheetPart(ReaderOf(*reader), part->name, *kind);
                               })});
        }
        // Both states start equal, so a save without edits finds no difference.
        original_ = ReadViews(workbook_, sheets_);
        views_ = original_;
    } catch (const zip::Error& e) {
        CannotOpen(path_, std::string("ファイルが壊れています（") + e.what() + "）");
    } catch (const UnsafeXml& e) {
        CannotOpen(path_, e.what());
    } catch (const Error& e) {
        // What CannotOpen threw inside the try arrives here too; the prefix test keeps such a
        // message from being wrapped a second time.
        const std::string message = e.what();
        if (message.rfind("ブック「", 0) == 0) throw;  // already worded for the user
        CannotOpen(path_, "ファイルが壊れています（" + message + "）");
    }
}

// Builds a temporary document on the written file, which puts it through the same Load, and the
// same refusals, as opening it would.
model::WorkbookViews WorkbookDocument::ReadWhole(const zip::Archive& file) {
    return WorkbookDocument(file.Path(), std::make_unique<zip::Archive>(file.Path(), file.Holder())).Original();
}

// Read as a new document would read the written package, except that what
// the rewrite copied byte for byte is taken as read from the original: the
// package's structure (content types and relationships, which lead to the
// same parts while the workbook part lists the same sheets) and any sheet
// part left as it was. The parts it changed are read through the same
// readers, from the data as written.
model::WorkbookViews WorkbookDocument::ReadWrittenViews(const zip::WrittenArchive& written) const {
    if (!SameStructure(written, workbook_.name)) return ReadWhole(written.File());

    const zip::Entry* book = written.Find(workbook_.name);
    if (!book) throw Error("ブックの部品 " + workbook_.name + " がありません");
    // Stays empty when the part was copied; readBook then refers to workbook_ instead.
    WorkbookPart workbook;
    if (!written.Copied(*book))
        workbook = ReadPart(book->name, [&] {
            const auto reader = written.Open(*book);
            return ReadWorkbookPart(ReaderOf(*reader), book->name);
        });
    const WorkbookPart& readBook = written.Copied(*book) ? workbook_ : workbook;
    // The ids are compared in order, and this form of std::equal also compares the lengths, which
    // makes readBook.sheets[i] valid in the loop below. As the relationships are unchanged here,
    // equal ids lead to the same parts.
    const bool sameSheets = std::equal(readBook.sheets.begin(), readBook.sheets.end(), sheets_.begin(), sheets_.end(),
                                       [](const SheetEntry& a, const Sheet& b) {
                                           return a.relationshipId == b.entry.relationshipId;
                                       });
    if (!sameSheets) return ReadWhole(written.File());

    std::vector<Sheet> sheets;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        const SheetPart& was = sheets_[i].part;
        const zip::Entry* part = written.Find(was.name);
        if (!part) throw Error("部品 " + was.name + " がありません");
        if (written.Copied(*part)) {
            // The entry comes from the workbook part as written and only the sheet part from
            // memory, so a changed name or visibility is still seen.
            sheets.push_back({readBook.sheets[i], was});
            continue;
        }
        sheets.push_back({readBook.sheets[i], ReadPart(part->name, [&] {
                              const auto reader = written.Open(*part);
                              return ReadSheetPart(ReaderOf(*reader), part->name, was.kind);
                          })});
    }
    return ReadViews(readBook, sheets);
}

void WorkbookDocument::Save() {
    if (stale_) {
        // The parts as saved, read only now that a further save needs them.
        try {
            ReadAgainForSave(stamp_, [this] { Load(); });
        } catch (const Error&) {
            throw;
        } catch (const platform::Error& e) {
            throw Error(e.what());
        }
        // Cleared only after the reload succeeded, so a failed one is tried again by the next
        // save.
        stale_ = false;
    }
    // Written onto copies: a save that fails leaves the parts as read.
    WorkbookPart workbook = workbook_;
    std::vector<Sheet> sheets = sheets_;
    WriteViews(original_, ViewsToWrite(), workbook, sheets);
    std::vector<zip::Replacement> changes;
    if (auto edit = WorkbookPartEdit(workbook))
        changes.push_back({workbook.name, std::move(edit->newPrefix), edit->oldPrefixLength});
    for (const Sheet& sheet : sheets)
        if (auto edit = SheetPartEdit(sheet.part))
            changes.push_back({sheet.part.name, std::move(edit->newPrefix), edit->oldPrefixLength});
    // stale_ is left alone on this path, since the parts in memory still match the file.
    if (changes.empty()) {
        try {
            CheckNothingToWrite();
        } catch (const platform::Error& e) {
            throw Error(document::CannotSaveMessage(path_, e.what()));
        }
        return;
    }

    try {
        // Both checks come before Rewrite, so a file refused here has not been written to.
        document::CheckWritable(path_);
        stamp_.CheckUnchanged(path_);
    } catch (const platform::Error& e) {
        throw Error(e.what());
    }
    try {
        const zip::WrittenCheck check = [this](const zip::WrittenArchive& written) {
            CheckReadBack([&] { return ReadWrittenViews(written); });
        };
        // The old archive is the source of the rewrite and is replaced only once Rewrite has
        // returned. If it throws, the check included, archive_ and the parts stay as they were.
        archive_ = std::make_unique<zip::Archive>(zip::Rewrite(*archive_, changes, path_, check));
    } catch (const platform::Error& e) {
        throw Error(document::CannotSaveMessage(path_, e.what()));
    }
    // What is on disk now is the new starting point. A run saves a workbook
    // once: its parts are read again only if it is saved again.
    stamp_ = document::FileStamp(path_);
    original_ = views_;
    // workbook_ and sheets_ still hold the text and offsets from before the save, so no edit may
    // be built from them until Load has run.
    stale_ = true;
}

}  // namespace engine::ooxml

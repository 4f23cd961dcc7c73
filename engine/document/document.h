#pragma once
// A workbook file opened for its view state, in whatever format: the model
// of its views as read, the model as Excel's behaviours have changed it,
// and Save, which writes back only what changed (atomically: the file is
// either fully saved or untouched). Each file format is one subclass.
#include <filesystem>
#include <functional>

#include "engine/document/save_checks.h"
#include "engine/model/workbook_views.h"

namespace engine::document {

class Document {
public:
    virtual ~Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    model::WorkbookViews& Views() { return views_; }
    // The view state as the file holds it (as read, or as last saved).
    const model::WorkbookViews& Original() const { return original_; }
    const model::WorkbookViews& Views() const { return views_; }
    bool Changed() const { return !model::SameViews(views_, original_); }

    // Whether the format can store the page layout view: where it cannot,
    // the window refuses that view as an Excel without it does.
    virtual bool CanStorePageLayout() const { return true; }

    // Writes the changed view state in place; does nothing when nothing
    // changed. Raises platform::Error with a message naming the file when
    // the file may not be written, was changed since it was opened, or the
    // writing fails; the file is then as it was. Afterwards the saved state
    // is the new original. Before the written file replaces the workbook,
    // its views are read back through the format's reader and must be the
    // views asked for (CheckReadBack).
    virtual void Save() = 0;

    // Test seam: alters the views an adapter writes, but not those the
    // written file is checked against, as a faulty writer would.
    void AlterWritesForTesting(std::function<void(model::WorkbookViews&)> alter) { alterWrites_ = std::move(alter); }

protected:
    explicit Document(std::filesystem::path path) : path_(std::move(path)) {}

    // The views an adapter writes: the views asked for, unless a test alters them.
    model::WorkbookViews ViewsToWrite() const;
    // Before a further save of a document saved once, whose parts held are
    // those of the file before that save: `load` reads the file as the save
    // left it, unless another program changed it since (`saved`, raising
    // platform::Error); the views asked for stay asked for.
    void ReadAgainForSave(const FileStamp& saved, const std::function<void()>& load);
    // The self-check of a save, before the written file replaces the
    // workbook: `read` reads the written file's views through the format's
    // reader (raising platform::Error when it cannot); raises platform::Error
    // with the reason (the first difference) unless they are the views asked
    // for in every aspect a run sets.
    void CheckReadBack(const std::function<model::WorkbookViews()>& read) const;
    // For a save whose writer found nothing to write although the views
    // changed: the file as it stands must then hold the views asked for
    // (a change may lie in what the format does not store).
    void CheckNothingToWrite() const;

    std::filesystem::path path_;
    model::WorkbookViews original_;  // as read from the file
    model::WorkbookViews views_;     // as it is to be saved

private:
    // Raises platform::Error naming the first aspect a run sets in which
    // `held` differs from the views asked for.
    void RaiseDifferences(const model::WorkbookViews& held, const std::string& lead) const;

    std::function<void(model::WorkbookViews&)> alterWrites_;
};

}  // namespace engine::document

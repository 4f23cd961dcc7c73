/*
 * Compares the views asked for, kept in views_, with views read from a file, and throws
 * platform::Error on a mismatch. ViewsToWrite alters only a copy, so views_ stays the yardstick
 * for both checks.
 */
#include "engine/document/document.h"

#include "engine/model/view_differences.h"
#include "platform/error.h"

namespace engine::document {

model::WorkbookViews Document::ViewsToWrite() const {
    model::WorkbookViews views = views_;
    if (alterWrites_) alterWrites_(views);
    return views;
}

void Document::ReadAgainForSave(const FileStamp& saved, const std::function<void()>& load) {
    saved.CheckUnchanged(path_);
    // Copied before load runs, since load may replace views_ with what the file holds.
    const model::WorkbookViews pending = views_;
    load();
    views_ = pending;
}

void Document::CheckReadBack(const std::function<model::WorkbookViews()>& read) const {
    model::WorkbookViews views;
    try {
        views = read();
    } catch (const platform::Error& e) {
        throw platform::Error(std::string("書き込んだファイルを読み直せませんでした（") + e.what() + "）");
    }
    RaiseDifferences(views, std::string("書き込んだファイルの表示状態が指定と違います（指定 → 書き込まれた状態: "));
}

void Document::CheckNothingToWrite() const {
    RaiseDifferences(original_, std::string("表示状態の変更が書き込まれませんでした（指定 → ファイルの状態: "));
}

void Document::RaiseDifferences(const model::WorkbookViews& held, const std::string& lead) const {
    const std::vector<model::ViewDifference> missed = model::SavedDifferences(views_, held);
    if (missed.empty()) return;
    std::string reason = lead + model::DescribeDifference(missed.front());
    // With three differences the message describes the first and adds "ほか 2 件"; the throw below
    // closes the bracket that lead opened.
    if (missed.size() > 1) reason += " ほか " + std::to_string(missed.size() - 1) + " 件";
    throw platform::Error(reason + "）");
}

}  // namespace engine::document

#pragma once
// The question a run asks when it reaches a workbook with a password to open
// that no password of the run opens: the workbook's name, a masked box for
// its password, OK, スキップ (leave this workbook) and 中止 (stop the run
// before it). Escape and the title bar's close button skip.
#include <QDialog>
#include <filesystem>

#include "engine/passwords/password_source.h"
#include "ui_password_dialog.h"

namespace app {

class TPasswordDialog : public QDialog, public Ui::TPasswordDialog {
    Q_OBJECT
public:
    // `title` is the program's; `wrongBefore`: the last password given for
    // this workbook did not open it.
    TPasswordDialog(QWidget* parent, const QString& title, const std::filesystem::path& workbook, bool wrongBefore);
    ~TPasswordDialog() override;

    // Shows the dialog modally and gives the answer; the box is emptied.
    engine::passwords::Answer Ask();

private:
    // Empties the box, the text it held overwritten.
    void ClearBox();

    engine::passwords::Answer::Kind answer_ = engine::passwords::Answer::Kind::Skip;
};

}  // namespace app

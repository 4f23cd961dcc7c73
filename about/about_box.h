#pragma once
// The about box: product name, file version, notice of rights and comment,
// read once from the executable's version information when the box is
// created. Modeless; closing it (OK, Enter, the title bar) only hides it.
#include "version/version_info.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TAboutBox;
}

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    using VersionReader = std::function<std::string(version::TVerResourceKey)>;

    // Reads the running executable's version information. A failure while
    // the labels are filled (information without a translation table) is
    // raised from the box's creation event, so it reaches the application's
    // error report (QApplication::notify) like any handler's; the box is
    // still created, with its designed captions.
    explicit TAboutBox(QWidget* owner);
    // The same with another source of the values (tests).
    TAboutBox(QWidget* owner, VersionReader reader);
    ~TAboutBox() override;

    // Makes the box visible, brings it to the front and activates it;
    // returns at once. Centres it on the first showing only.
    void Show();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void OKButtonClick();

    std::unique_ptr<Ui::TAboutBox> ui_;
    VersionReader reader_;
    bool placed_ = false;
};

#pragma once
// The help window: the built-in user guide, read-only, with a close button.
// Modeless; closing it only hides it. Every time it becomes the active
// window it centres itself across the primary display and puts its top
// level with the main window's top as saved at the last Help command.
#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmHelp;
}

class TfrmHelp : public QDialog {
    Q_OBJECT

public:
    // `mainTop` gives the main window's Maintop: its outer top edge (frame
    // included, as QWidget::pos().y()) when Help was last chosen.
    TfrmHelp(QWidget* owner, std::function<int()> mainTop);
    ~TfrmHelp() override;

    // Makes the window visible, brings it to the front and activates it;
    // returns at once. The activation places it.
    void Show();

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void FormActivate();
    // The designed colours, unless a high-contrast palette needs its own.
    void KeepReadable();

    std::unique_ptr<Ui::TfrmHelp> ui_;
    std::function<int()> mainTop_;
    // Set while the program has lost the activation to another application
    // with this window active: coming back is not an activation of ours.
    bool awayFromProgram_ = false;
};

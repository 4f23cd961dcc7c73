#include <array>

#include "app/frmmain.h"
#include "settings/load_save.h"
#include "settings/settings_form.h"
#include "settings/settings_location.h"

namespace app {

namespace {

// The main window as the settings file sees it.
class MainWindowSettings : public settings::SettingsForm {
public:
    explicit MainWindowSettings(TfrmMain& w) : w_(w) {}

    // pos() is the outer top-left corner; a minimised window keeps its normal position there.
    int Top() const override { return w_.pos().y(); }
    void SetTop(int top) override { w_.move(w_.pos().x(), top); }
    int Left() const override { return w_.pos().x(); }
    void SetLeft(int left) override { w_.move(left, w_.pos().y()); }

    std::string ListDirectory() const override { return w_.FileListBoxExe->List().Directory(); }
    void ApplyFilePath(const std::string& text) override { w_.FileListBoxExe->List().ApplyFilePath(text); }

    bool Checked(settings::RadioKey key) const override { return Button(key)->Checked(); }
    void SetChecked(settings::RadioKey key, bool value) override { Button(key)->SetChecked(value); }

    std::string FolderText() const override { return w_.EditFileDir->text().toStdString(); }
    std::string ZoomText() const override { return w_.EditZoom->text().toStdString(); }
    // Taken as it stands: the typing limit does not apply to a loaded text.
    void SetZoomText(const std::string& text) override { w_.EditZoom->SetText(QString::fromStdString(text)); }

private:
    TRadioButton* Button(settings::RadioKey key) const {
        const std::array<TRadioButton*, 11> buttons = {
            w_.RadioButtonSheet1, w_.RadioButtonSheet2, w_.RadioButtonA11,   w_.RadioButtonA12,
            w_.RadioButtonBook1,  w_.RadioButtonBook2,  w_.RadioButtonBook3, w_.RadioButtonBook4,
            w_.RadioButtonZoom1,  w_.RadioButtonZoom2,  w_.RadioButtonZoom3};
        return buttons.at(static_cast<std::size_t>(key));
    }

    TfrmMain& w_;
};

}  // namespace

// Restores the window position, the list's folder, the option buttons and the zoom text.
void TfrmMain::Ini_Read(QObject* /*Sender*/) {
    MainWindowSettings form(*this);
    settings::LoadSettings(settings::SettingsFileForLoad(executablePath_), form);
}

// Saves what Ini_Read restores.
void TfrmMain::Ini_Write(QObject* /*Sender*/) {
    MainWindowSettings form(*this);
    settings::SaveSettings(settings::SettingsFileForSave(executablePath_), form);
}

}  // namespace app

/*
 * Moves the window's position, folder, radio buttons and zoom text between a SettingsForm and an
 * IniFile. Loading and saving walk the same kRadios table, so a button's section and key name
 * agree in both directions. Every key is a separate operation on the file, so an exception midway
 * leaves the earlier keys applied or stored.
 */
#include "settings/load_save.h"

#include "settings/ini_file.h"

namespace settings {

namespace {

struct RadioEntry {
    RadioKey key;
    const char* section;
    const char* name;
    bool byDefault;  // the window's design selection
};

// The order counts on loading: checking a button clears the rest of its group, so if the file
// holds 1 for both Book1 and Book3, Book3 comes later and stays selected.
constexpr RadioEntry kRadios[] = {
    {RadioKey::Sheet1, "Sheet", "RadioButtonSheet1", true}, {RadioKey::Sheet2, "Sheet", "RadioButtonSheet2", false},
    {RadioKey::A11, "A1", "RadioButtonA11", true},          {RadioKey::A12, "A1", "RadioButtonA12", false},
    {RadioKey::Book1, "Book", "RadioButtonBook1", true},    {RadioKey::Book2, "Book", "RadioButtonBook2", false},
    {RadioKey::Book3, "Book", "RadioButtonBook3", false},   {RadioKey::Book4, "Book", "RadioButtonBook4", false},
    {RadioKey::Zoom1, "Zoom", "RadioButtonZoom1", true},    {RadioKey::Zoom2, "Zoom", "RadioButtonZoom2", false},
    {RadioKey::Zoom3, "Zoom", "RadioButtonZoom3", false},
};

}  // namespace

void LoadSettings(const std::string& iniPath, SettingsForm& form) {
    const IniFile ini(iniPath);
    form.SetTop(ini.ReadInteger("Form", "Top", form.Top()));
    form.SetLeft(ini.ReadInteger("Form", "Left", form.Left()));
    // Without a stored folder the list's current one is applied again, so ApplyFilePath runs on
    // every load that gets this far.
    form.ApplyFilePath(ini.ReadString("Dir", "EditFileDir", form.ListDirectory()));
    for (const RadioEntry& r : kRadios) form.SetChecked(r.key, ini.ReadBool(r.section, r.name, r.byDefault));
    form.SetZoomText(ini.ReadString("Zoom", "EditZoom", ""));
}

void SaveSettings(const std::string& iniPath, const SettingsForm& form) {
    IniFile ini(iniPath);
    ini.WriteInteger("Form", "Top", form.Top());
    ini.WriteInteger("Form", "Left", form.Left());
    ini.WriteString("Dir", "EditFileDir", form.FolderText());
    for (const RadioEntry& r : kRadios) ini.WriteBool(r.section, r.name, form.Checked(r.key));
    ini.WriteString("Zoom", "EditZoom", form.ZoomText());
}

}  // namespace settings

#pragma once
// What loading and saving the settings touch on the main window.
#include <string>

namespace settings {

// One per radio button, in the order the settings file lists them.
enum class RadioKey { Sheet1, Sheet2, A11, A12, Book1, Book2, Book3, Book4, Zoom1, Zoom2, Zoom3 };

class SettingsForm {
public:
    virtual ~SettingsForm() = default;
    // The window's normal (not minimised) position.
    virtual int Top() const = 0;
    virtual void SetTop(int) = 0;
    virtual int Left() const = 0;
    virtual void SetLeft(int) = 0;
    // The folder the file list shows.
    virtual std::string ListDirectory() const = 0;
    // Applies a typed folder to the file list; raises platform::Error when it cannot.
    virtual void ApplyFilePath(const std::string& text) = 0;
    virtual bool Checked(RadioKey) const = 0;
    // As a radio button does it: setting the state it already has does
    // nothing; true clears the other buttons of the group and runs the
    // button's click handler; false clears this button alone.
    virtual void SetChecked(RadioKey, bool) = 0;
    // The text of the folder box.
    virtual std::string FolderText() const = 0;
    // The text of the zoom box.
    virtual std::string ZoomText() const = 0;
    virtual void SetZoomText(const std::string&) = 0;
};

}  // namespace settings

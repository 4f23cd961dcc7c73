#pragma once
// The main window as loading and saving the settings see it, with the radio
// rules of the real buttons and the zoom box that follows the zoom group.
#include <array>
#include <string>
#include <vector>

#include "platform/error.h"
#include "settings/settings_form.h"

namespace settings_test {

using settings::RadioKey;

class FakeForm : public settings::SettingsForm {
public:
    FakeForm() {
        // The design selection: the first button of each group.
        for (RadioKey k : {RadioKey::Sheet1, RadioKey::A11, RadioKey::Book1, RadioKey::Zoom1}) checked[Index(k)] = true;
    }

    int Top() const override { return top; }
    void SetTop(int v) override { top = v; }
    int Left() const override { return left; }
    void SetLeft(int v) override { left = v; }
    std::string ListDirectory() const override { return listDirectory; }
    void ApplyFilePath(const std::string& text) override {
        applied.push_back(text);
        if (applyFails) throw platform::Error("フォルダを開けません: " + text);
        if (!text.empty()) listDirectory = text;
    }
    bool Checked(RadioKey k) const override { return checked[Index(k)]; }
    void SetChecked(RadioKey k, bool value) override {
        if (checked[Index(k)] == value) return;
        if (!value) {
            checked[Index(k)] = false;
            return;
        }
        for (RadioKey other : Group(k)) checked[Index(other)] = false;
        checked[Index(k)] = true;
        // The click handlers of the zoom buttons.
        if (k == RadioKey::Zoom1 || k == RadioKey::Zoom2) zoomEnabled = false;
        if (k == RadioKey::Zoom3) zoomEnabled = true;
        clicks.push_back(k);
    }
    std::string FolderText() const override { return folderText; }
    std::string ZoomText() const override { return zoomText; }
    void SetZoomText(const std::string& v) override { zoomText = v; }

    // The selected buttons, in key order.
    std::vector<RadioKey> Selected() const {
        std::vector<RadioKey> out;
        for (int i = 0; i < 11; ++i)
            if (checked[i]) out.push_back(static_cast<RadioKey>(i));
        return out;
    }

    int top = 100, left = 200;
    std::string listDirectory = "/start";
    std::vector<std::string> applied;
    bool applyFails = false;
    std::array<bool, 11> checked{};
    bool zoomEnabled = false;
    std::vector<RadioKey> clicks;
    std::string folderText, zoomText;

private:
    static int Index(RadioKey k) { return static_cast<int>(k); }
    static std::vector<RadioKey> Group(RadioKey k) {
        using R = RadioKey;
        switch (k) {
        case R::Sheet1: case R::Sheet2: return {R::Sheet1, R::Sheet2};
        case R::A11: case R::A12: return {R::A11, R::A12};
        case R::Book1: case R::Book2: case R::Book3: case R::Book4: return {R::Book1, R::Book2, R::Book3, R::Book4};
        default: return {R::Zoom1, R::Zoom2, R::Zoom3};
        }
    }
};

}  // namespace settings_test

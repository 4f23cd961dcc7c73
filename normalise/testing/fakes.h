#pragma once
// A fixed workbook list and recording dialogs for driving a run; shared by
// the tests of every folder that runs one.
#include <string>
#include <vector>

#include "normalise/workbook_list.h"
#include "platform/dialogs.h"

namespace normalise::testing {

class FixedList : public WorkbookList {
public:
    FixedList(std::string directory, std::vector<std::string> items)
        : directory_(std::move(directory)), items_(std::move(items)) {}
    std::string Directory() const override { return directory_; }
    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Item(int index) const override { return items_.at(static_cast<std::size_t>(index)); }

private:
    std::string directory_;
    std::vector<std::string> items_;
};

class RecordingDialogs : public platform::Dialogs {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> messages;
    std::vector<std::string> errors;
};

}  // namespace normalise::testing

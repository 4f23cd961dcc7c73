#pragma once
// What a run reads of the window's file list: the folder it shows and its
// file names in the order shown.
#include <string>

namespace normalise {

class WorkbookList {
public:
    virtual ~WorkbookList() = default;
    virtual std::string Directory() const = 0;
    virtual int Count() const = 0;
    virtual std::string Item(int index) const = 0;  // zero-based
};

}  // namespace normalise

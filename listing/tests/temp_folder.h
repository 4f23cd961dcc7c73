#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
#include <filesystem>
#include <string>

namespace listing::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's canonical path, as the system reports it after changing into it.
    const std::string& Path() const { return path_; }
    // The folder joined with `name` by the platform's delimiter.
    std::string operator/(const std::string& name) const;
    // Creates a file (and its missing parent folders) holding `content`.
    void File(const std::string& relative, const std::string& content = "x") const;
    void Folder(const std::string& relative) const;

private:
    std::string path_;
};

}  // namespace listing::test

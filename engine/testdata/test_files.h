#pragma once
// Files for the engine's tests: whole-file reads and writes, and a temporary
// folder of the test's own, removed with everything in it.
#include <filesystem>
#include <string>
#include <vector>

namespace engine::testfiles {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& data);

class TempDir {
public:
    TempDir();  // named after the running test, unique across processes
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A writable copy of `file` inside; its path.
    std::filesystem::path Copy(const std::filesystem::path& file) const;
    // A new file `name` (UTF-8) inside holding `data`; its path.
    std::filesystem::path Write(const std::string& name, const std::string& data) const;
    std::vector<std::string> Names() const;  // file names inside, sorted

private:
    std::filesystem::path path_;
};

}  // namespace engine::testfiles

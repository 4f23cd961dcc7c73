#pragma once
#include <filesystem>

namespace version {

// Full path of the running executable; empty when the system cannot say.
std::filesystem::path RunningExecutablePath();

}  // namespace version

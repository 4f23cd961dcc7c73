// The application manifest every Windows executable carries, as Windows reads
// it: from resource 1 of type RT_MANIFEST, and through the activation context
// the loader builds from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace {

std::string OwnManifest() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (!found) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    return data ? std::string(data, SizeofResource(nullptr, found)) : std::string();
}

TEST(ManifestTest, AsksForTheInvokingUsersRights) {
    const std::string manifest = OwnManifest();
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"), std::string::npos);
}

// Windows 10 and later then pass paths past MAX_PATH to the file calls whole
// (where the system's long paths are enabled).
TEST(ManifestTest, DeclaresLongPathAwareness) {
    const std::string manifest = OwnManifest();
    EXPECT_NE(manifest.find(R"(xmlns:ws2="http://schemas.microsoft.com/SMI/2016/WindowsSettings")"), std::string::npos);
    EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos);
}

// With the manifest the loader binds the program to version 6 of the common
// controls, which lives in the side-by-side store under its assembly's name;
// without it a program gets the version 5 library of the system folder.
TEST(ManifestTest, TheLoaderBindsVersion6OfTheCommonControls) {
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(comctl, buffer, MAX_PATH);
    FreeLibrary(comctl);
    std::wstring path(buffer, n);
    for (wchar_t& c : path) c = static_cast<wchar_t>(towlower(c));
    EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos);
    EXPECT_NE(path.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos);
}

}  // namespace

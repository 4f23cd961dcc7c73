/*
 * Builds small folder trees and checks which names Subfolders returns and in what order, and that
 * a folder that does not exist raises platform::Error.
 */
#include "listing/subfolders.h"

#include <filesystem>

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include "listing/tests/temp_folder.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace listing {
namespace {

TEST(Subfolders, VisibleRealFoldersInListOrder) {
    test::TempFolder root;
    // "Old.xlsx" is a folder here and must be returned in spite of its file-like name.
    for (const char* name : {"b", "A", "c d", "売上", "Old.xlsx"}) root.Folder(name);
    root.File("file.xlsx");
#ifdef _WIN32
    root.Folder("hidden");
    ASSERT_TRUE(SetFileAttributesW(platform::PathFromUtf8(root / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
#else
    root.Folder(".hidden");
#endif
    // A link to a folder may lead out of the tree or round in a circle.
    std::error_code ec;
    // Creating a link can be refused, for example on Windows without the privilege for it. The
    // error is dropped because the expected names are the same with or without the link.
    fs::create_directory_symlink(platform::PathFromUtf8(root.Path()), platform::PathFromUtf8(root / "loop"), ec);
    const Names names = Subfolders(root.Path());
    EXPECT_EQ(names, (Names{"A", "b", "c d", "Old.xlsx", "売上"}));
}

TEST(Subfolders, UnreadableFolderIsAnError) {
    test::TempFolder root;
    EXPECT_THROW(Subfolders(root / "missing"), platform::Error);
}

}  // namespace
}  // namespace listing

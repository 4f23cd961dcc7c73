// Japanese folder and file names through the list: UTF-8 in the program,
// UTF-16 at the Windows system calls. Under Wine such names exist only in a
// Japanese glibc locale, which windows/test.sh sets.
#include <filesystem>

#include <gtest/gtest.h>

#include "listing/file_list.h"
#include "listing/tests/temp_folder.h"
#include "platform/paths.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace listing {
namespace {

TEST(JapaneseNames, AreListedSelectedAndJoined) {
    test::TempFolder root;
    root.File("データ/表計算.xlsx");
    root.File("データ/ブック.xlsm");
    root.File("データ/ＦＵＬＬ.xlsx");  // full-width Latin letters
    root.File("データ/メモ.txt");
    fs::current_path(root.Path());

    FileList list;
    list.ApplyFilePath("データ");
    const std::string folder = root / "データ";
    EXPECT_EQ(list.Directory(), folder);
    EXPECT_EQ(list.Items(), (Names{"ＦＵＬＬ.xlsx", "ブック.xlsm", "表計算.xlsx"}));  // Latin, kana, kanji

    list.ApplyFilePath(platform::JoinPath(folder, "表計算.xlsx"));
    ASSERT_GE(list.ItemIndex(), 0);
    EXPECT_EQ(platform::JoinPath(list.Directory(), list.Item(list.ItemIndex())), folder + platform::PathDelim + "表計算.xlsx");

    list.ApplyFilePath("表*.*");
    EXPECT_EQ(list.Mask(), "表*.*");
    EXPECT_EQ(list.Items(), (Names{"表計算.xlsx"}));

    list.ApplyFilePath("メモ.txt");  // not listed: its name becomes the mask
    EXPECT_EQ(list.Items(), (Names{"メモ.txt"}));
    EXPECT_EQ(list.ItemIndex(), 0);
#ifdef _WIN32
    // Letter case is ignored for full-width letters too, as the file system does.
    list.ApplyFilePath("ｆｕｌｌ.XLSX");
    EXPECT_EQ(list.Mask(), "ｆｕｌｌ.XLSX");
    EXPECT_EQ(list.Items(), (Names{"ＦＵＬＬ.xlsx"}));
    EXPECT_EQ(list.ItemIndex(), 0);
#endif
    fs::current_path(fs::temp_directory_path());
}

}  // namespace
}  // namespace listing

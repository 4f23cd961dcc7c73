// A folder deeper than PATH_MAX (4,096 bytes on Linux) of Japanese names:
// listed, entered and refused with the same messages as a short one, reached
// name by name.
#ifndef _WIN32
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "listing/file_list.h"
#include "listing/subfolders.h"
#include "listing/tests/temp_folder.h"
#include "platform/error.h"

namespace listing {
namespace {

// The chain of folders, made and removed through descriptors (whole paths
// this long are refused by every call).
class DeepChain {
public:
    // Each level is made and opened relative to the descriptor of the one above, so no call gets
    // more than a single name. fds_[0] is the top folder and fds_[i] the one called names_[i - 1];
    // path_ is only text, grown alongside.
    DeepChain(const std::string& top, int levels) : path_(top) {
        fds_.push_back(::open(top.c_str(), O_RDONLY | O_DIRECTORY));
        for (int i = 1; i <= levels; ++i) {
            const std::string name = "部署の共有フォルダ_経理課_二〇二六年度_月次資料" + std::to_string(i);
            ::mkdirat(fds_.back(), name.c_str(), 0755);
            fds_.push_back(::openat(fds_.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
            names_.push_back(name);
            path_ += "/" + name;
        }
    }
    // A folder must be empty to be removed: what the deepest one holds goes first, then the chain
    // from the bottom up, each level through its parent's descriptor. The top folder itself stays.
    ~DeepChain() {
        for (const std::string& file : files_) ::unlinkat(fds_.back(), file.c_str(), 0);
        for (const std::string& folder : folders_) ::unlinkat(fds_.back(), folder.c_str(), AT_REMOVEDIR);
        for (std::size_t i = names_.size(); i > 0; --i) {
            ::close(fds_[i]);
            ::unlinkat(fds_[i - 1], names_[i - 1].c_str(), AT_REMOVEDIR);
        }
        ::close(fds_[0]);
    }
    void File(const std::string& name) {
        ::close(::openat(fds_.back(), name.c_str(), O_WRONLY | O_CREAT, 0644));
        files_.push_back(name);
    }
    void Folder(const std::string& name) {
        ::mkdirat(fds_.back(), name.c_str(), 0755);
        folders_.push_back(name);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::vector<int> fds_;
    std::vector<std::string> names_, files_, folders_;
};

TEST(DeepFolder, IsListedEnteredAndRefusedAsAShortOne) {
    test::TempFolder root;
    // Declared after root, so the chain is gone before root is destroyed. A level's name takes 70
    // or 71 bytes in UTF-8, 71 or 72 with its slash: 9 * 71 + 55 * 72 = 4,599 bytes over 64
    // levels.
    DeepChain deep(root.Path(), 64);
    ASSERT_GT(deep.Path().size(), static_cast<std::size_t>(PATH_MAX));
    deep.File("b.xlsx");
    deep.File("A.xlsx");
    deep.File(".hidden.xlsx");
    deep.Folder("sub");

    FileList list;
    list.ApplyFilePath(deep.Path());
    EXPECT_EQ(list.Directory(), deep.Path());
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"A.xlsx", "b.xlsx"}));
    EXPECT_EQ(Subfolders(deep.Path()), (std::vector<std::string>{"sub"}));
    list.ApplyFilePath(deep.Path() + "/b.xlsx");
    EXPECT_EQ(list.Item(list.ItemIndex()), "b.xlsx");

    for (const std::string& missing : {deep.Path() + "/gone", deep.Path() + "/gone/deeper/x.xlsx"}) {
        SCOPED_TRACE(missing.substr(missing.size() - 20));
        try {
            list.ApplyFilePath(missing);
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            // The error names the folder part of the text: for "gone/deeper/x.xlsx" that is
            // "gone/deeper", while "gone" has no extension and is named whole.
            const std::string shown = missing.ends_with(".xlsx") ? missing.substr(0, missing.rfind('/')) : missing;
            EXPECT_EQ(std::string(e.what()), "フォルダ '" + shown + "' に移動できません: 見つかりません");
        }
        // A refused path leaves the list where it was, so the second case starts from the same
        // folder.
        EXPECT_EQ(list.Directory(), deep.Path());
    }
}

}  // namespace
}  // namespace listing
#endif

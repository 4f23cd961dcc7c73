#pragma once
// The file list box: shows one listing::FileList (the folder's matching
// files, bare names in the list's order, its selection) and repaints
// whenever the list changes. A click on a name selects it in the list.
#include <QListWidget>

#include "listing/file_list.h"

namespace app {

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);
    ~TFileListBox() override;

    listing::FileList& List() { return list_; }
    const listing::FileList& List() const { return list_; }

    // The row height of the design, and the one in use (it grows with the text).
    static constexpr int kItemHeight = 13;
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

private:
    void Repaint();

    listing::FileList list_;
    bool repainting_ = false;
    int itemHeight_ = kItemHeight;
};

}  // namespace app

/*
 * Keeps a list widget and the file list behind it in step, in both directions. A selection made in
 * the widget is stored in the file list as an index, and a change in the file list clears and
 * refills the widget. A flag held during the refill keeps the widget's own selection signals from
 * overwriting that index.
 */
#include "app/file_list_box.h"

#include <QStyledItemDelegate>

namespace app {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    explicit FixedHeightDelegate(TFileListBox* box) : QStyledItemDelegate(box), box_(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), box_->ItemHeight()};
    }

private:
    TFileListBox* box_;
};

}  // namespace

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    // The user's click selects in the list. Qt's current row is not used:
    // focusing the box makes the first row current without selecting it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (repainting_) return;
        const auto selected = selectedItems();
        list_.SetItemIndex(selected.isEmpty() ? -1 : row(selected.first()));
    });
    list_.SetChanged([this] { Repaint(); });
    Repaint();
}

// The callback captures this, so it is detached before the members and the base widget are
// destroyed.
TFileListBox::~TFileListBox() { list_.SetChanged({}); }

void TFileListBox::SetItemHeight(int height) {
    itemHeight_ = height;
    Repaint();
}

void TFileListBox::Repaint() {
    repainting_ = true;
    clear();
    for (const std::string& name : list_.Items()) addItem(QString::fromStdString(name));
    const int index = list_.ItemIndex();
    // An index of -1, or one beyond the refilled rows, leaves nothing selected.
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
        scrollToItem(item(index));
    }
    repainting_ = false;
}

}  // namespace app

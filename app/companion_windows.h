#pragma once
// Stand-ins for the help window and the about box, used while the about/
// folder is not part of the tree: modeless windows owned by the main window.
#include <QWidget>
#include <functional>

namespace app {

// Show: visible, in front, active; returns at once.
class TfrmHelp : public QWidget {
    Q_OBJECT
public:
    TfrmHelp(QWidget* owner, std::function<int()> maintop);
    void Show();
};

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner);
    void Show();
};

}  // namespace app

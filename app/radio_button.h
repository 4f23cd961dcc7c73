#pragma once
// A radio button that behaves as the program expects of one: its group is
// the buttons of the same parent, setting its state by code runs its click
// handler when it becomes selected, a group may end with none selected, and
// only the selected button of a group is a tab stop.
#include <QRadioButton>

namespace app {

class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent = nullptr);
    explicit TRadioButton(const QString& text, QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    // The same state again does nothing. true clears the other buttons of
    // the parent silently, makes this the group's tab stop and then emits
    // Click; false clears this button alone, silently.
    void SetChecked(bool value);

signals:
    // The click handler: the button has just become selected, by the user
    // or by code. Not emitted for a click on the selected button.
    void Click();

protected:
    // A click or Space selects an unselected button and does nothing on the
    // selected one (Qt would toggle it).
    void nextCheckState() override;
    // Arrow keys move to the previous or next control of the group and
    // select it when it is a radio button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init();
    void SetStateSilently(bool value);
};

}  // namespace app

#pragma once
// A single-line edit box with a key-press handler that sees every typed
// character before the box takes it, and a length limit that, like the
// system's, holds only for what the user types or pastes, never for text
// set by code.
#include <QLineEdit>
#include <functional>

namespace app {

class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
public:
    explicit TEdit(QWidget* parent = nullptr);

    // 0: no limit of its own.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    // Sets the whole text, however long.
    void SetText(const QString& text);

    // Given each typed character in turn; setting it to 0 discards it.
    std::function<void(QObject* Sender, char16_t& Key)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Passes the characters through OnKeyPress; returns those kept.
    std::u16string Filter(const std::u16string& typed);
    // Qt's limit: the own limit, or the current length if that is more.
    void FitLimit();

    int maxLength_ = 0;
};

}  // namespace app

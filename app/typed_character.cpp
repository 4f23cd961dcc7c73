/*
 * Turns a key press into characters in three steps: keys with a fixed answer first, then Ctrl
 * combinations, then the event's own text without control characters.
 */
#include "app/typed_character.h"

#include <QKeyEvent>

namespace app {

std::u16string TypedCharacters(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    const int key = event.key();
    // Ctrl and Alt together go on to the plain text below, since AltGr may be reported that way
    // and does type characters.
    if (alt && !ctrl) return {};
    switch (key) {
    case Qt::Key_Backspace: return ctrl ? u"\x7f" : u"\b";
    case Qt::Key_Return:
    case Qt::Key_Enter: return ctrl ? u"\n" : u"\r";
    case Qt::Key_Escape: return u"\x1b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return {};
    default: break;
    }
    if (ctrl && !alt) {
        // Computed from the key, not the text: for V, 22 or 0x16.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::u16string(1, char16_t(key - Qt::Key_A + 1));
        // Ctrl with a sign may still give a control character ("Ctrl+[" is Escape).
        std::u16string control;
        for (QChar c : event.text())
            if (c.unicode() < 0x20) control += char16_t(c.unicode());
        return control;
    }
    std::u16string typed;
    for (QChar c : event.text())
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) typed += char16_t(c.unicode());
    return typed;
}

}  // namespace app

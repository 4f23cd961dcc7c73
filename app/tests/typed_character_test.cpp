/*
 * Feeds constructed key presses to TypedCharacters and compares the characters it gives. Each row
 * holds the key, the modifiers and the text reported by the windowing system, followed by the text
 * expected, where empty means that nothing is typed.
 */
#include <QKeyEvent>
#include <QTest>

#include "app/typed_character.h"
#include "test_classes.h"

void TypedCharacterTest::characters_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("digit") << int(Qt::Key_5) << none << "5" << "5";
    QTest::newRow("keypad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5" << "5";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << "a";
    // Only control characters are filtered, so a full-width digit passes here; rejecting it is
    // left to the caller.
    QTest::newRow("full-width digit") << int(Qt::Key_1) << none << "１" << "１";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << "\b";
    QTest::newRow("return") << int(Qt::Key_Return) << none << "\r" << "\r";
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << "\r";
    // Ctrl+letter: QTest reports the letter, X11 the control character.
    QTest::newRow("ctrl+v as letter") << int(Qt::Key_V) << ctrl << "v" << "\x16";
    // Both forms of Ctrl+V must agree: V is the 22nd letter, which gives 0x16 whatever text the
    // event carries.
    QTest::newRow("ctrl+v as control") << int(Qt::Key_V) << ctrl << "\x16" << "\x16";
    QTest::newRow("ctrl+c") << int(Qt::Key_C) << ctrl << "\x03" << "\x03";
    QTest::newRow("ctrl+x") << int(Qt::Key_X) << ctrl << "x" << "\x18";
    QTest::newRow("ctrl+a") << int(Qt::Key_A) << ctrl << "a" << "\x01";
    // A digit is no letter key, and its text "1" (0x31) is no control character, so nothing is
    // left.
    QTest::newRow("ctrl+digit") << int(Qt::Key_1) << ctrl << "1" << "";
    // Keys that type nothing.
    QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << "";
    QTest::newRow("left") << int(Qt::Key_Left) << none << "" << "";
    QTest::newRow("shift+insert") << int(Qt::Key_Insert) << shift << "" << "";
    // The event does carry a tab character, but the key is excluded before its text is looked at.
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << "";
    QTest::newRow("alt+digit") << int(Qt::Key_1) << alt << "1" << "";
}

void TypedCharacterTest::characters() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(QString::fromStdU16String(app::TypedCharacters(event)), typed);
}

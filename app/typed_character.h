#pragma once
// Which characters a key press types, as the program's key handlers see
// them: what Windows would deliver as character messages. Keys that type
// nothing (arrows, Delete, Insert, function keys, Shift+Insert) give an
// empty text; Ctrl with a letter gives its control character, whether the
// windowing system reports the letter or the control character; Alt
// combinations go to the menu and type nothing.
#include <string>

class QKeyEvent;

namespace app {

std::u16string TypedCharacters(const QKeyEvent& event);

}  // namespace app

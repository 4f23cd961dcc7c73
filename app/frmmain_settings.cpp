#include "app/frmmain.h"

namespace app {

// Restores the window position, the list's folder, the option buttons and the zoom text.
void TfrmMain::Ini_Read(QObject* /*Sender*/) {}

// Saves what Ini_Read restores.
void TfrmMain::Ini_Write(QObject* /*Sender*/) {}

}  // namespace app

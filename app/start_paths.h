#pragma once
// The paths the program is started with (a folder a file manager opens with
// it, items dropped on its icon), as the main window takes them.
#include <QString>
#include <QStringList>

namespace app {

// One argument of a Windows command line as the path it was meant to be: a
// quoted "C:\" (Explorer's "%V" on a drive's root, or any folder given with
// its trailing delimiter) arrives as C:" because the backslash escapes the
// closing quote. A Windows name cannot hold a quote, so a last quote is read
// as the delimiter it was.
QString WindowsArgumentPath(QString argument);

// `arguments` (the program's name left out) made absolute from
// `startFolder`, the folder the program was started in; with
// `windowsCommandLine`, each read by WindowsArgumentPath first.
QStringList StartPaths(const QStringList& arguments, const QString& startFolder, bool windowsCommandLine);

}  // namespace app

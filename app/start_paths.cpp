#include "app/start_paths.h"

#include <QDir>

#include "platform/paths.h"

namespace app {

QString WindowsArgumentPath(QString argument) {
    if (argument.endsWith(QLatin1Char('"'))) {
        argument.chop(1);
        argument += QLatin1Char('\\');
    }
    return argument;
}

QStringList StartPaths(const QStringList& arguments, const QString& startFolder, bool windowsCommandLine) {
    QStringList paths;
    // The core's rules, not QFileInfo's: every Windows form ("\\server\share",
    // "\\?\UNC\...", "\\?\C:\...") keeps its meaning and any length.
    const std::string start = QDir::toNativeSeparators(startFolder).toStdString();
    for (const QString& argument : arguments) {
        const QString path = QDir::toNativeSeparators(windowsCommandLine ? WindowsArgumentPath(argument) : argument);
        paths << QDir::fromNativeSeparators(QString::fromStdString(platform::AbsolutePath(path.toStdString(), start)));
    }
    return paths;
}

}  // namespace app

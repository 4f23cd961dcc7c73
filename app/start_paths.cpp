#include "app/start_paths.h"

#include <QDir>
#include <QFileInfo>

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
    for (const QString& argument : arguments)
        paths << QFileInfo(QDir(startFolder), windowsCommandLine ? WindowsArgumentPath(argument) : argument)
                     .absoluteFilePath();
    return paths;
}

}  // namespace app

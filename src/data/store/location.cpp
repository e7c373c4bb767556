/*
 * Decides which store is opened: a server if the environment variable or, failing that, the
 * settings name one, else the file in the working directory. Text of spaces alone counts as not
 * set.
 */
#include "location.h"

#include "../settings/settings.h"

#include <QDir>
#include <QFileInfo>

namespace kalvion::store {

Location Location::embedded(const QString& file)
{
    Location l(Backend::Sqlite);
    // The path is made absolute now, so a later change of working directory does not point it at
    // another file.
    l.file = QFileInfo(file).absoluteFilePath();
    return l;
}

Location Location::server(const QString& connection)
{
    Location l(Backend::Postgres);
    l.connection = connection;
    return l;
}

Location chosenLocation(const SettingsFile& settings)
{
    QString connection = qEnvironmentVariable(LocationVariable).trimmed();
    if (connection.isEmpty())
        connection = settings.fetch(QLatin1String(LocationSection), QLatin1String(LocationKey)).trimmed();
    if (!connection.isEmpty())
        return Location::server(connection);
    return Location::embedded(workingFolderFile());
}

QString workingFolderFile()
{
    return QDir::current().absoluteFilePath(QStringLiteral("kalvion.db"));
}

Location chosenLocation()
{
    // When the variable is set, the settings file is not consulted at all.
    if (const QString c = qEnvironmentVariable(LocationVariable).trimmed(); !c.isEmpty())
        return Location::server(c);
    return chosenLocation(SettingsFile(SettingsFile::defaultPath()));
}

} // namespace kalvion::store

#include "location.h"

#include "../settings.h"

#include <QDir>
#include <QFileInfo>

namespace kalvion::store {

Location Location::embedded(const QString& file)
{
    Location l;
    l.backend = Backend::Sqlite;
    l.file = QFileInfo(file).absoluteFilePath();
    return l;
}

Location Location::server(const QString& connection)
{
    Location l;
    l.backend = Backend::Postgres;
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
    return Location::embedded(QDir::current().absoluteFilePath(QStringLiteral("kalvion.db")));
}

Location chosenLocation()
{
    if (const QString c = qEnvironmentVariable(LocationVariable).trimmed(); !c.isEmpty())
        return Location::server(c);
    return chosenLocation(SettingsFile(SettingsFile::defaultPath()));
}

} // namespace kalvion::store

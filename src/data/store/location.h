// Which store a data context opens: the embedded file (the default, needing no set-up) or a
// PostgreSQL database shared by the computers of an office.
#pragma once

#include "connection.h"

#include <QString>

namespace kalvion {
class SettingsFile;
}

namespace kalvion::store {

// NIVASK.INI names the server in section [Baza], key Veza, as a libpq connection string
// ("host=server dbname=kalvion user=ured"). The environment variable overrides it. The program
// never writes either: a password belongs in libpq's password file (~/.pgpass) or environment.
inline constexpr const char* LocationSection = "Baza";
inline constexpr const char* LocationKey = "Veza";
inline constexpr const char* LocationVariable = "KALVION_BAZA";

struct Location
{
    Backend backend = Backend::Sqlite;
    QString file;       // the embedded file's absolute path
    QString connection; // the server's connection string

    static Location embedded(const QString& file);
    static Location server(const QString& connection);
};

// The store the settings name: the environment variable, else [Baza] Veza, else the file
// kalvion.db in the working directory.
Location chosenLocation(const SettingsFile& settings);
// The same with NIVASK.INI of the working directory.
Location chosenLocation();

} // namespace kalvion::store

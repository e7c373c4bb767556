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

// A store is always named: there is no location that quietly means "the file". The program
// and each tool take theirs from chosenLocation() once and hand it to every data context, window
// and job; only tests and the tools' explicit file commands (copy-to, copy-from) name one
// themselves.
class Location
{
public:
    static Location embedded(const QString& file);
    static Location server(const QString& connection);

    Backend backend;
    QString file;       // the embedded file's absolute path; empty on the server
    QString connection; // the server's connection string; empty for the file

    bool operator==(const Location&) const = default;

private:
    explicit Location(Backend b) : backend(b) {}
};

// The store the settings name: the environment variable, else [Baza] Veza, else the file
// kalvion.db in the working directory.
Location chosenLocation(const SettingsFile& settings);
// The same with NIVASK.INI of the working directory.
Location chosenLocation();

// kalvion.db of the working directory: the file store's name, and what copy-to reads and
// copy-from writes whatever store is chosen.
QString workingFolderFile();

} // namespace kalvion::store

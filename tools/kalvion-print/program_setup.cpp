/*
 * Fills the document registry and prepares the program-wide values a document is printed with.
 * loadProgramValues first checks the local file, then reads the organisation record through a data
 * context, and sets the period only when that went well. On failure it returns false with a text
 * ready to show to the user.
 */
#include "program_setup.h"

#include "data/messages/messages.h"
#include "data/program/globals.h"
#include "data/program/organisation_values.h"
#include "data/records/context.h"
#include "data/store/pg_connection.h"
#include "documents/catalogue.h"
#include "documents/runner/program_values.h"
#include "documents/runner/registry.h"

#include <QDir>
#include <QFileInfo>

namespace kalvion::print {

void registerDocuments()
{
    registerAllDocuments(documentRegistry());
}

bool loadProgramValues(MessageService& service, const store::Location& location, const Options& options,
                       QString& firstOrganisation, QString& error)
{
    // The file checks below apply to SQLite only; for a server the location's file is not
    // examined.
    const bool onServer = location.backend != store::Backend::Sqlite;
    const QFileInfo file(location.file);
    // A server is checked when the data layer connects, and it says why one cannot be used.
    if (!onServer && !file.exists()) {
        error = QStringLiteral("U mapi %1 nema podataka programa Kalvion (datoteka %2).")
                    .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
        return false;
    }
    if (!onServer && !file.isReadable()) {
        error = QStringLiteral("Datoteka %1 se ne može čitati.")
                    .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        return false;
    }

    DataContext context(service, location);
    Record first(TableId::GGPoduzece);
    const Outcome read = loadOrganisationValues(context, &first);
    // NotFound is no error: a database without an organisation record still prints, and
    // firstOrganisation keeps what the caller passed in.
    if (read != Outcome::Done && read != Outcome::NotFound) {
        error = onServer
                    ? QStringLiteral("Podaci u bazi na poslužitelju %1 se ne mogu otvoriti ni pročitati.")
                          .arg(store::describeServer(location.connection))
                    : QStringLiteral("Podaci u datoteci %1 se ne mogu otvoriti ni pročitati.")
                          .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        return false;
    }
    if (read == Outcome::Done)
        firstOrganisation = first.get(GGPOD::NAZIV);

    // Each end falls back on its own: with only --od given, DODATUM is 31 December of the current
    // year.
    ODDATUM = options.from.value_or(defaultPeriodStart());
    DODATUM = options.to.value_or(defaultPeriodEnd());
    return true;
}

} // namespace kalvion::print

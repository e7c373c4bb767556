#include "program_setup.h"

#include "data/context.h"
#include "data/globals.h"
#include "data/messages.h"
#include "data/organisation_values.h"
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

bool loadProgramValues(MessageService& service, const QString& databaseFile, const Options& options,
                       QString& firstOrganisation, QString& error)
{
    const QFileInfo file(databaseFile);
    if (!file.exists()) {
        error = QStringLiteral("U mapi %1 nema podataka programa Kalvion (datoteka %2).")
                    .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
        return false;
    }
    if (!file.isReadable()) {
        error = QStringLiteral("Datoteka %1 se ne može čitati.").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        return false;
    }

    DataContext context(service, databaseFile);
    Record first(TableId::GGPoduzece);
    const Outcome read = loadOrganisationValues(context, &first);
    if (read != Outcome::Done && read != Outcome::NotFound) {
        error = QStringLiteral("Podaci u datoteci %1 se ne mogu otvoriti ni pročitati.")
                    .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        return false;
    }
    if (read == Outcome::Done)
        firstOrganisation = first.get(GGPOD::NAZIV);

    ODDATUM = options.from.value_or(defaultPeriodStart());
    DODATUM = options.to.value_or(defaultPeriodEnd());
    return true;
}

} // namespace kalvion::print

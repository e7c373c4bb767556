#include "program_setup.h"

#include "data/context.h"
#include "data/dates.h"
#include "data/globals.h"
#include "data/messages.h"
#include "documents/certificate/certificate.h"
#include "documents/organisation/organisation_documents.h"
#include "documents/runner/program_values.h"
#include "documents/runner/registry.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace kalvion::print {

void registerDocuments()
{
    DocumentRegistry& registry = documentRegistry();
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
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
    TableManager& organisation = context.table(TableId::GGPoduzece);
    if (!ok(organisation.open())) {
        error = QStringLiteral("Podaci u datoteci %1 se ne mogu otvoriti.")
                    .arg(QDir::toNativeSeparators(file.absoluteFilePath()));
        return false;
    }
    // The organisation table holds one record; the first in stored order is the organisation.
    organisation.setPositionToStart();
    const Outcome read = organisation.next();
    if (read == Outcome::Done) {
        const Record& r = organisation.record();
        AKTIVNIOIB.set(r.get(GGPOD::OIB));
        AKTIVNINAZIV.set(r.get(GGPOD::NAZIV));
        AKTIVNIADRESA.set(organisationAddress(r.get(GGPOD::ULICAKBR), r.get(GGPOD::MJESTO)));
        firstOrganisation = r.get(GGPOD::NAZIV);
    }
    organisation.close();
    if (read != Outcome::Done && read != Outcome::NotFound) {
        error = QStringLiteral("Podaci organizacije se ne mogu pročitati.");
        return false;
    }

    const int year = QDate::currentDate().year();
    ODDATUM = options.from.value_or(dates::fromDate(QDate(year, 1, 1)));
    DODATUM = options.to.value_or(dates::fromDate(QDate(year, 12, 31)));
    return true;
}

} // namespace kalvion::print

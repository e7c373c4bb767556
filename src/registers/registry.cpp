/*
 * Connects the names of browse procedures with the functions that build their declarations.
 * openBrowseWindow looks a name up, builds the declaration and opens the window with an
 * environment that carries the same lookup, so that a window can find further browses by name. A
 * new register needs a row in registerEntries to be reachable here; the same table feeds
 * availableBrowses.
 */
#include "registry.h"

#include "activity_log/activity_log.h"
#include "assessments/assessments.h"
#include "collections/collections.h"
#include "consents/consents.h"
#include "contracts/contracts.h"
#include "employees/employees.h"
#include "incidents/incidents.h"
#include "organisation/organisation.h"
#include "processes/processes.h"
#include "requests/requests.h"
#include "risks/risks.h"

#include "data/messages/messages.h"
#include "windows/browse_window.h"

#include <QMdiArea>

namespace kalvion::registers {

namespace {

struct RegisterEntry
{
    QString procedure;
    // A function rather than a finished declaration: nothing is built until a browse is asked for,
    // and each request gets a declaration of its own.
    BrowseDecl (*declaration)();
};

const QList<RegisterEntry>& registerEntries()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<RegisterEntry> entries{
        {QStringLiteral("BrowseGGPoduzece"), &organisation::browseGGPoduzece},
        {QStringLiteral("BrowseGGRadnik"), &employees::browseGGRadnik},
        {QStringLiteral("BrowseGGZbirka"), &collections::browseGGZbirka},
        {QStringLiteral("BrowseGGRizik"), &risks::browseGGRizik},
        {activity_log::Procedure, &activity_log::browseGGLog},
        {QStringLiteral("BrowseGGProces"), &processes::browseGGProces},
        {QStringLiteral("BrowseGGUgovor"), &contracts::browseGGUgovor},
        {QStringLiteral("BrowseGGIncident"), &incidents::browseGGIncident},
        {assessments::Procedure, &assessments::browseGGProcjena},
        {QStringLiteral("BrowseGGPrivola"), &consents::browseGGPrivola},
        {QStringLiteral("BrowseGGZahtjev"), &requests::browseGGZahtjev},
    };
    return entries;
}

} // namespace

QStringList availableBrowses()
{
    QStringList names;
    for (const RegisterEntry& e : registerEntries())
        names.append(e.procedure);
    return names;
}

std::optional<BrowseDecl> browseDeclaration(const QString& procedure)
{
    for (const RegisterEntry& e : registerEntries()) {
        // The name must match in full, including upper and lower case.
        if (e.procedure == procedure)
            return e.declaration();
    }
    return std::nullopt;
}

WindowEnvironment environment(QMdiArea* area, MessageService& service, const store::Location& location)
{
    WindowEnvironment env(service, location);
    env.area = area;
    // The lookup captures nothing, so it stays usable after this call has returned.
    env.findBrowse = [](const QString& procedure) { return browseDeclaration(procedure); };
    return env;
}

BrowseWindow* openBrowseWindow(const QString& procedure, QMdiArea* area, MessageService& service,
                               const store::Location& location)
{
    std::optional<BrowseDecl> decl = browseDeclaration(procedure);
    // An unknown name raises message 27 with the name as its text; the null result then makes
    // openBrowse return false.
    if (!decl) {
        Messages messages(service);
        MessageArgs args;
        args.message = procedure;
        messages.raise(27, args);
        return nullptr;
    }
    return BrowseWindow::open(std::move(*decl), environment(area, service, location));
}

bool openBrowse(const QString& procedure, QMdiArea* area, MessageService& service,
                const store::Location& location)
{
    return openBrowseWindow(procedure, area, service, location) != nullptr;
}

} // namespace kalvion::registers

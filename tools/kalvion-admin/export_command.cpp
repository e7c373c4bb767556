/*
 * Turns the parsed command line into an export request and runs it on the chosen store.
 * parseExportArguments reports a bad request through `error` alone, so the caller has to test that
 * before it hands the request to exportData. exportData gathers the notes and file names in
 * `lines`, and joins them into `error` when the export fails.
 */
#include "export_command.h"

#include "common/command_line.h"

#include "data/activity/activity_anchors.h"
#include "data/records/context.h"

#include <QDir>

namespace kalvion::admin {

ExportRequest parseExportArguments(const console::CommandLine& line, QString& error)
{
    ExportRequest r;
    const QStringList folders = line.positional().mid(1);
    r.only = line.value(QStringLiteral("register"));
    const QString format = line.value(QStringLiteral("format"));
    if (!line.isSet(QStringLiteral("format")))
        error = QStringLiteral("Zadajte format: export --format csv|json [--register NAZIV] MAPA.");
    else if (format != QLatin1String("csv") && format != QLatin1String("json"))
        error = QStringLiteral("Format mora biti csv ili json, a ne \"%1\".").arg(format);
    else if (folders.size() != 1)
        error =
            QStringLiteral("Zadajte jednu mapu za izvoz: export --format csv|json [--register NAZIV] MAPA.");
    else
        r.folder = folders.first();
    // Every format but json becomes Csv here, a missing one too; by then `error` is set and the
    // caller stops.
    r.format = format == QLatin1String("json") ? exporting::Format::Json : exporting::Format::Csv;
    return r;
}

bool exportData(MessageService& service, const store::Location& location, const ExportRequest& request,
                QStringList& lines, QString& error)
{
    DataContext context(service, location);
    const exporting::ExportResult r =
        exporting::exportRegisters(context, request.format, request.folder, request.only);
    lines.append(r.notes);
    for (const QString& file : r.files)
        lines.append(QStringLiteral("Izvezeno: %1").arg(QDir::toNativeSeparators(file)));
    if (!r.ok) {
        // On failure the caller prints only `error`, so the notes and listed files are put before
        // the problem.
        error = QStringList(lines + QStringList{r.problem}).join(QLatin1Char('\n'));
        return false;
    }
    activity::keepAnchorFile(context);
    return true;
}

} // namespace kalvion::admin

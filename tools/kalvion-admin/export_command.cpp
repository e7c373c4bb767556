#include "export_command.h"

#include "data/activity_anchors.h"
#include "data/context.h"

#include <QDir>

namespace kalvion::admin {

ExportRequest parseExportArguments(const QStringList& args, QString& error)
{
    ExportRequest r;
    bool formatGiven = false;
    QStringList folders;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--format") || a == QLatin1String("--register")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("Nakon %1 nedostaje vrijednost.").arg(a);
                return r;
            }
            const QString value = args[++i];
            if (a == QLatin1String("--register")) {
                r.only = value;
            } else if (value == QLatin1String("csv") || value == QLatin1String("json")) {
                r.format = value == QLatin1String("json") ? exporting::Format::Json : exporting::Format::Csv;
                formatGiven = true;
            } else {
                error = QStringLiteral("Format mora biti csv ili json, a ne \"%1\".").arg(value);
                return r;
            }
        } else if (a.startsWith(QLatin1Char('-'))) {
            error = QStringLiteral("Nepoznata opcija \"%1\".").arg(a);
            return r;
        } else {
            folders.append(a);
        }
    }
    if (!formatGiven)
        error = QStringLiteral("Zadajte format: export --format csv|json [--register NAZIV] MAPA.");
    else if (folders.size() != 1)
        error =
            QStringLiteral("Zadajte jednu mapu za izvoz: export --format csv|json [--register NAZIV] MAPA.");
    else
        r.folder = folders.first();
    return r;
}

bool exportData(MessageService& service, const store::Location& location, const ExportRequest& request,
                QStringList& lines, QString& error)
{
    DataContext context(service, location);
    const exporting::ExportResult r =
        exporting::exportRegisters(context, request.format, request.folder, request.only);
    if (!r.ok) {
        error = r.problem;
        return false;
    }
    for (const QString& file : r.files)
        lines.append(QStringLiteral("Izvezeno: %1").arg(QDir::toNativeSeparators(file)));
    activity::keepAnchorFile(context);
    return true;
}

} // namespace kalvion::admin

/*
 * Checks the options of an import, runs it and puts its outcome into words. parseImportArguments
 * has no other sign of failure than `error`, which the caller tests before importData gets the
 * request. importData leaves the work on the files to importPath and turns its result into a list
 * in `lines` or one joined text in `error`.
 */
#include "import_command.h"

#include "common/command_line.h"

#include "data/records/context.h"
#include "data/values/plural.h"

namespace kalvion::admin {

namespace {

const QString Usage = QStringLiteral(
    "import --format csv|json [--register NAZIV] [--dry-run] [--encoding utf-8|windows-1250] "
    "[--ignore-unknown] PUTANJA");

} // namespace

ImportRequest parseImportArguments(const console::CommandLine& line, QString& error)
{
    ImportRequest r;
    const QStringList paths = line.positional().mid(1);
    const QString format = line.value(QStringLiteral("format"));
    r.options.only = line.value(QStringLiteral("register"));
    r.options.dryRun = line.isSet(QStringLiteral("dry-run"));
    r.options.ignoreUnknown = line.isSet(QStringLiteral("ignore-unknown"));
    if (!line.isSet(QStringLiteral("format")))
        error = QStringLiteral("Zadajte format: %1.").arg(Usage);
    else if (format != QLatin1String("csv") && format != QLatin1String("json"))
        error = QStringLiteral("Format mora biti csv ili json, a ne \"%1\".").arg(format);
    else if (line.isSet(QStringLiteral("encoding")) &&
             !importing::encodingByName(line.value(QStringLiteral("encoding")), r.options.encoding))
        error = QStringLiteral("Kodna stranica mora biti utf-8 ili windows-1250, a ne \"%1\".")
                    .arg(line.value(QStringLiteral("encoding")));
    else if (paths.size() != 1)
        error = QStringLiteral("Zadajte jednu datoteku ili mapu za uvoz: %1.").arg(Usage);
    else
        r.path = paths.first();
    r.options.format = format == QLatin1String("json") ? exporting::Format::Json : exporting::Format::Csv;
    return r;
}

bool importData(MessageService& service, const store::Location& location, const ImportRequest& request,
                QStringList& lines, QString& error)
{
    DataContext context(service, location);
    const importing::ImportResult r = importing::importPath(context, request.path, request.options);
    lines.append(r.notes);
    if (!r.ok) {
        // The notes lead the text but are not counted as errors: 2 notes and 3 errors give six
        // entries, the last one saying 3.
        QStringList all = lines;
        all.append(r.errors);
        all.append(QStringLiteral("Ništa nije spremljeno (pogrešaka: %1).").arg(r.errors.size()));
        error = all.join(QLatin1Char('\n'));
        return false;
    }
    for (const importing::ImportedFile& f : r.files)
        lines.append(QStringLiteral("%1: %2 za registar %3").arg(f.file, plural::records(f.rows), tableDef(f.table).label));
    // A dry run that passed is also `ok` and lists its files above; only `stored` tells it from a
    // real import.
    lines.append(r.stored ? QStringLiteral("Uvezeno: %1.").arg(plural::records(r.rows()))
                          : QStringLiteral("Provjera je prošla; ništa nije spremljeno (--dry-run)."));
    return true;
}

} // namespace kalvion::admin

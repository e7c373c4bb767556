#include "copy_commands.h"

#include "data/activity/activity_acts.h"
#include "data/files/private_files.h"
#include "data/records/context.h"
#include "data/store/pg_connection.h"
#include "data/store/transfer.h"
#include "data/values/plural.h"
#include "server_users.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kalvion::admin {

namespace {

QString shown(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

// Opens a context's store; the data layer has said why when it cannot.
bool open(DataContext& context, const QString& label, QString& error)
{
    if (context.connect(label) == Outcome::Done && context.connection())
        return true;
    error = QStringLiteral("Podaci %1 se ne mogu otvoriti; ništa nije preneseno.").arg(label);
    return false;
}

// The transfer, then its record in both logs: the target's first record after the copy, and the
// source's (its data left it). Neither names a password: `from` and `to` are as shown.
bool run(DataContext& source, DataContext& target, const QString& from, const QString& to, QStringList& lines,
         QString& error)
{
    const store::TransferResult r = store::transfer(*source.connection(), *target.connection());
    if (!r.ok) {
        error = r.problem;
        return false;
    }
    qint64 rows = 0;
    for (const store::TableCheck& t : r.tables) {
        rows += t.rows;
        lines.append(QStringLiteral("%1 %2 %3 SHA-256 %4: jednako")
                         .arg(t.table.leftJustified(12))
                         .arg(t.rows, 8)
                         .arg((plural::recordWord(t.rows) + QLatin1Char(',')).leftJustified(7),
                              QString::fromLatin1(t.sum.left(16))));
    }
    lines.append(
        QStringLiteral("Preneseno %1 iz %2 u %3; broj zapisa i kontrolni zbroj svake tablice su "
                       "provjereni.")
            .arg(plural::records(rows), from, to));
    for (DataContext* c : {&target, &source}) {
        if (!activity::recordTransfer(*c, from, to, rows)) {
            error = QStringLiteral(
                        "Podaci su preneseni, ali prijenos se ne može upisati u dnevnik aktivnosti (%1): %2")
                        .arg(c == &target ? to : from, c->lastError().text);
            return false;
        }
    }
    // The anchor beside a file that was read (a new file gets its anchor at its first program end).
    activity::keepAnchorFile(source);
    return true;
}

void removeFile(const QString& file)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

} // namespace

bool copyToServer(MessageService& service, const QString& databaseFile, const QString& connection,
                  bool passwords, QStringList& lines, QString& error)
{
    DataContext file(service, store::Location::embedded(databaseFile));
    if (!open(file, shown(databaseFile), error))
        return false;
    if (file.isDamaged()) {
        error = QStringLiteral("Datoteka %1 je oštećena; ne prenosi se. Vratite zadnju ispravnu kopiju.")
                    .arg(shown(databaseFile));
        return false;
    }
    const QString server = store::describeServer(connection);
    DataContext target(service, store::Location::server(connection));
    if (!open(target, server, error))
        return false;
    bool owner = false;
    if (!ownerConnection(target, owner, error))
        return false;
    if (!owner) {
        error = ownerNeededText(QStringLiteral("copy-to"));
        return false;
    }
    if (!run(file, target, shown(databaseFile), server, lines, error))
        return false;
    return setOneTimePasswords(service, connection, passwords, lines, error);
}

bool copyFromServer(MessageService& service, const QString& databaseFile, const QString& connection,
                    QStringList& lines, QString& error)
{
    if (QFileInfo::exists(databaseFile)) {
        error = QStringLiteral("Datoteka %1 već postoji; podaci s poslužitelja se ne upisuju preko nje. "
                               "Pokrenite naredbu u mapi bez datoteke kalvion.db.")
                    .arg(shown(databaseFile));
        return false;
    }
    // The copy is made under a name of its own (created exclusively, 0600) and takes the data's
    // name once verified; what a stopped transfer left there is removed first, and said so.
    PrivateFileWriter writer(databaseFile, PrivateFileWriter::Existing::Keep, QStringLiteral(".prijenos"));
    const QString part = writer.temporaryFile();
    const bool created = writer.open();
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(part + suffix);
    if (writer.leftoverRemoved())
        lines.append(QStringLiteral("Uklonjen je ostatak prekinutog prijenosa: %1.").arg(shown(part)));
    if (!created) {
        error = QStringLiteral("Datoteka %1 se ne može napraviti: %2.").arg(shown(part), writer.error());
        return false;
    }
    writer.closeDevice();
    const QString server = store::describeServer(connection);
    bool done = false;
    {
        DataContext source(service, store::Location::server(connection));
        if (!open(source, server, error))
            return false;
        DataContext file(service, store::Location::embedded(part));
        if (!open(file, shown(databaseFile), error)) {
            removeFile(part);
            return false;
        }
        done = run(source, file, server, shown(databaseFile), lines, error);
    } // the file is closed (its log checkpointed) before it is renamed
    if (done && !writer.commit() && !writer.committed()) {
        error = QStringLiteral("Datoteka %1 se ne može preimenovati u %2: %3.")
                    .arg(shown(part), shown(databaseFile), writer.error());
        done = false;
    }
    if (!done) {
        removeFile(part);
        if (writer.leftoverRemoved())
            error = lines.first() + QLatin1Char('\n') + error;
        return false;
    }
    // New data in the folder: its anchor starts here, over whatever a former data file left.
    DataContext file(service, store::Location::embedded(databaseFile));
    QString why;
    if (!activity::keepAnchorFile(file, &why, nullptr, activity::AnchorUpdate::Replace))
        lines.append(QStringLiteral("Napomena: sidro dnevnika aktivnosti se ne može zapisati: %1.").arg(why));
    return true;
}

} // namespace kalvion::admin

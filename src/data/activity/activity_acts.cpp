/*
 * Turns each act into one Croatian line and appends it to the activity log with a kind and a
 * number. The public functions build the text and hand it to record(), which connects the context
 * first if needed and then calls write(). The number depends on the act: 0 for a backup, export or
 * transfer, the old log head for a restore, the employee for a password, the new number for a
 * cascade.
 */
#include "activity_acts.h"

#include "../dictionary/dictionary.h"
#include "../records/context.h"
#include "activity_log.h"

#include <QDir>

namespace kalvion::activity {

namespace {

QString shown(const QString& path)
{
    // For the text of a record only: on Windows the slashes become backslashes, elsewhere the path
    // stays as it is.
    return QDir::toNativeSeparators(path);
}

// Writes the record on a context that may not have opened its store yet.
bool record(DataContext& context, Kind kind, qint32 number, const QString& text)
{
    if (!context.isConnected() && context.connect(tableDef(TableId::GGLog).label) != Outcome::Done)
        return false;
    return write(context, kind, number, text);
}

QString chainStart(const Head& head)
{
    // A chain shorter than 16 characters comes out whole, so an empty one leaves just the ellipsis
    // in the restore record.
    return QString::fromLatin1(head.chain.left(16));
}

} // namespace

bool recordBackup(DataContext& context, const QString& copyFile, qint64 rows)
{
    return record(context, Kind::Backup, 0,
                  QStringLiteral("Sigurnosna kopija: %1 (%2 zapisa)").arg(shown(copyFile)).arg(rows));
}

QString rewindText(const RestoreFacts& f)
{
    // Only the numbers are compared: a copy whose log ends at the same record, or later, gives no
    // line.
    if (f.before.number <= f.restored.number)
        return {};
    // With a head of 120 before and 117 restored, first is 118 and the text names records 118–120;
    // with 119 restored it names the single record 120.
    const qint64 first = f.restored.number + 1;
    const QString gone = first == f.before.number
                             ? QStringLiteral("zapis %1").arg(first)
                             : QStringLiteral("zapisi %1–%2").arg(first).arg(f.before.number);
    return QStringLiteral(
               "Dnevnik aktivnosti je vraćen sa zapisa %1 na zapis %2: %3 nisu u vraćenim podacima.")
        .arg(f.before.number)
        .arg(f.restored.number)
        .arg(gone);
}

bool recordRestore(DataContext& context, const RestoreFacts& f)
{
    QString text = QStringLiteral("Vraćeni podaci iz kopije %1").arg(shown(f.copy));
    if (f.taken.isValid())
        text +=
            QStringLiteral(" od %1").arg(f.taken.toLocalTime().toString(QStringLiteral("dd.MM.yyyy. HH:mm")));
    text += QStringLiteral(": %1 zapisa").arg(f.rows);
    // The restored data no longer holds the records after its own head, so the old head's number
    // and the start of its chain are put into the text here.
    if (f.before.number > f.restored.number)
        text += QStringLiteral("; dnevnik vraćen sa zapisa %1 (lanac %2…) na zapis %3")
                    .arg(f.before.number)
                    .arg(chainStart(f.before))
                    .arg(f.restored.number);
    else
        text += QStringLiteral("; zadnji zapis dnevnika prije vraćanja: %1").arg(f.before.number);
    if (!f.keptAside.isEmpty())
        text += QStringLiteral("; dosadašnji podaci: %1").arg(shown(f.keptAside));
    // The number is 32 bits wide, so a larger head is capped at 2147483647 instead of wrapping to
    // a negative one; compare() looks for restores by BROJDOK at or above an anchor's number.
    return record(context, Kind::Restore, qint32(qMin<qint64>(f.before.number, 0x7fffffff)), text);
}

bool recordExport(DataContext& context, const QString& format, const QStringList& registers,
                  const QString& where)
{
    // One arg() call fills all three places in a single pass, so a "%1" inside a path or register
    // name is left as it is.
    return record(context, Kind::Export, 0,
                  QStringLiteral("Izvoz (%1) u %2: %3")
                      .arg(format, shown(where), registers.join(QStringLiteral(", "))));
}

bool recordTransfer(DataContext& context, const QString& from, const QString& to, qint64 rows)
{
    return record(context, Kind::Transfer, 0,
                  QStringLiteral("Prijenos podataka iz %1 u %2: %3 zapisa").arg(from, to).arg(rows));
}

bool recordPasswordReset(DataContext& context, const QString& account, const QString& user, quint32 employee)
{
    return record(
        context, Kind::PasswordReset, qint32(employee),
        QStringLiteral("kalvion-admin reset-password: korisnik sustava \"%1\" postavio je novu lozinku "
                       "korisniku \"%2\" (zaposlenik %3)")
            .arg(account, user)
            .arg(employee));
}

bool recordCascade(DataContext& context, TableId parent, TableId child, int childField, qint64 changed,
                   qint64 oldNumber, qint64 newNumber)
{
    // Nothing to log counts as success, so a caller that stops on false carries on with its
    // cascade.
    if (!context.activityLogged() || changed <= 0)
        return true;
    // childField is an index into the child table's fields and must be in range.
    const QString field = tableDef(child).fields.at(childField).label();
    return record(
        context, Kind::Cascade, qint32(newNumber),
        QStringLiteral("%1: %2 promijenjeno u %3 zapisa (%4 -> %5), uz promjenu broja u registru %6")
            .arg(registerName(child), field)
            .arg(changed)
            .arg(oldNumber)
            .arg(newNumber)
            .arg(registerName(parent)));
}

} // namespace kalvion::activity

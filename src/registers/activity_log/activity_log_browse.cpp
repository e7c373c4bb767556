/*
 * Builds the declaration of a read-only browse over GGLog: columns, one tab per key, a print
 * button and the help text. Two columns are computed from the record by small text functions
 * instead of being bound to a field. The date tab gets an extra widget that parses a typed day and
 * moves the browse to it with a probe record. The access check and its refusal text stand apart
 * from the declaration, so whoever opens the window has to ask mayOpen() first.
 */
#include "activity_log.h"

#include "data/dictionary/dictionary.h"
#include "data/rules/administrator_rule.h"
#include "data/values/dates.h"
#include "windows/browse_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kalvion::activity_log {

namespace {

QString kindText(const Record& r)
{
    // The wording comes from the value list the record's own table definition keeps under the
    // field's index, so the column follows the dictionary.
    const TableDef& t = r.table();
    return t.valueLists.value(GGLOG::VK.index).textOf(r.get(GGLOG::VK)).trimmed();
}

QString timeText(const Record& r)
{
    const QTime time = dates::toTime(r.get(GGLOG::SAT));
    // A stored time that gives no valid QTime shows as an empty cell.
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

// "Datum :" with an entry: Enter highlights the first record of that day (or the next one).
QWidget* dateLocator(BrowseWindow& w)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Datum :"), box);
    auto* entry = new QLineEdit(box);
    entry->setObjectName(QStringLiteral("dateLocator"));
    entry->setAccessibleName(QStringLiteral("Datum"));
    entry->setPlaceholderText(dates::shortDateHint());
    entry->setMaxLength(dates::ShortDateLength);
    label->setBuddy(entry);
    auto* find = new QPushButton(QStringLiteral("Traži"), box);
    find->setObjectName(QStringLiteral("dateLocatorFind"));
    row->addWidget(label);
    row->addWidget(entry);
    row->addWidget(find);
    row->addStretch(1);
    // The lambda holds the window by reference and the entry by pointer. Both connections below
    // use the box as context, so they end when the box is destroyed.
    const auto locate = [&w, entry] {
        qint32 day = 0;
        // A text that parses to day 0 is turned down like an unreadable one, because 0 is no day
        // to look for.
        if (!dates::parseDate(entry->text().trimmed(), day) || day == 0) {
            w.messages().notice(QStringLiteral("Datum upišite kao %1.").arg(dates::shortDateHint()));
            entry->setFocus();
            return;
        }
        // Just the date is set. Time and number stay as in a blank record, so the probe marks the
        // start of the day, not one particular entry.
        Record probe(TableId::GGLog);
        probe.set(GGLOG::DATUM, day);
        w.refreshAt(probe);
    };
    QObject::connect(entry, &QLineEdit::returnPressed, box, locate);
    QObject::connect(find, &QPushButton::clicked, box, locate);
    return box;
}

TabDecl tab(KeyRef key, LocatorDecl locator, bool withDate = false)
{
    // The caption is the key's description in the dictionary; a changed description renames the
    // tab.
    TabDecl t{keyDef(key).description, key, locator, {}, {}};
    if (withDate)
        t.extra = &dateLocator;
    return t;
}

} // namespace

bool mayOpen(quint8 accessLevel)
{
    // An exact match, not a threshold: a level above or below AdministratorLevel is refused.
    return accessLevel == AdministratorLevel;
}

QString refusalText()
{
    return QStringLiteral("Dnevnik aktivnosti može pregledati samo administrator.");
}

BrowseDecl browseGGLog()
{
    BrowseDecl d;
    d.procedure = Procedure;
    d.title = QStringLiteral("Dnevnik aktivnosti");
    d.icon = QStringLiteral("gdpr.ico");
    d.table = TableId::GGLog;
    d.columnFormat = QStringLiteral("30R(2)|M~Broj~C(0)@n10@44C|M~Datum~@d17@34C|M~Sat~@s8@26R(2)|M~Radnik~C(0)@n6@"
                                    "62L(1)|M~Vrsta aktivnosti~C(0)@s30@34R(2)|M~Broj ent.~C(0)@n11@200L(1)|M~Opis "
                                    "aktivnosti~C(0)@s500@");
    // The seven bindings stand in the order of the seven headings in columnFormat, from "Broj" to
    // "Opis aktivnosti"; moving one means moving the other.
    d.columns = {
        ColumnBinding::of(GGLOG::BROJLOG),
        ColumnBinding::of(GGLOG::DATUM),
        ColumnBinding::display(QStringLiteral("sat"), &timeText),
        ColumnBinding::of(GGLOG::SRADNIK),
        ColumnBinding::display(QStringLiteral("vk"), &kindText),
        ColumnBinding::of(GGLOG::BROJDOK),
        ColumnBinding::of(GGLOG::OPIS),
    };
    // The date tab has no ordinary locator, since dateLocator() takes its place. The last two tabs
    // both locate by VK and differ in what orders the records within one kind.
    d.tabs = {
        tab(GGLOG::KBROJLOG, LocatorDecl::number(GGLOG::BROJLOG.index)),
        tab(GGLOG::KDATUMSATBROJLOG, LocatorDecl::none(), true),
        tab(GGLOG::KSRADNIKDATUMBROJLOG, LocatorDecl::number(GGLOG::SRADNIK.index)),
        tab(GGLOG::KVKDATUMBROJLOG, LocatorDecl::number(GGLOG::VK.index)),
        tab(GGLOG::KVKBROJDOKBROJLOG, LocatorDecl::number(GGLOG::VK.index)),
    };
    // Switching off insert, change and remove is what makes this browse read-only.
    d.insert.present = false;
    d.change.present = false;
    d.remove.present = false;
    d.select.present = false;
    ButtonDecl print;
    print.text = QStringLiteral("Ispis dnevnika u razdoblju");
    print.objectName = QStringLiteral("printPeriod");
    print.procedure = QStringLiteral("PrintGGLOG:Kdatumsatbrojlog");
    d.buttons = {print};
    d.help = {QStringLiteral("DNEVNIK AKTIVNOSTI: "),
              QStringLiteral("|Svaki upis, promjena i brisanje podataka, svaka prijava u program i svaki ispis "
                             "dokumenta ostavljaju zapis: tko, kada i što."),
              QStringLiteral("|Zapisi se ne mogu mijenjati ni brisati. Cjelovitost dnevnika provjerava naredba "
                             "\"kalvion-admin verify-log\".")};
    d.designedSize = QSize(500, 240);
    return d;
}

} // namespace kalvion::activity_log

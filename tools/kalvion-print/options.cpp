/*
 * Turns the command line into Options, or into an error text when something is wrong with it.
 * parseArguments declares the options to CommandLine, lets it split the arguments, checks the
 * values in the order typed, then the document name, and last the period as a whole. The two
 * default period functions supply the missing end in that last check, and program setup uses them
 * again for the values the documents get.
 */
#include "options.h"

#include "common/command_line.h"

#include "data/values/dates.h"

#include <QDate>

namespace kalvion::print {

namespace {

ParseResult failure(const QString& error)
{
    return ParseResult{std::nullopt, error};
}

} // namespace

// The year comes from the clock at each call, so the default period moves on by itself at New
// Year.
qint32 defaultPeriodStart()
{
    return dates::fromDate(QDate(QDate::currentDate().year(), 1, 1));
}

qint32 defaultPeriodEnd()
{
    return dates::fromDate(QDate(QDate::currentDate().year(), 12, 31));
}

QString usage()
{
    return QStringLiteral(
        "Upotreba: kalvion-print DOKUMENT [--broj N] [--naziv TEKST] [--od DD.MM.GGGG --do DD.MM.GGGG] "
        "[--pdf DATOTEKA]\n"
        "         kalvion-print --list | --version | --help\n"
        "\n"
        "Ispisuje dokument programa Kalvion iz podataka u trenutnoj mapi (kalvion.db), bez prozora.\n"
        "Kad NIVASK.INI u odjeljku [Baza] (Veza=) ili varijabla KALVION_BAZA imenuje bazu na poslužitelju,\n"
        "podaci se čitaju iz nje.\n"
        "\n"
        "  DOKUMENT          puni naziv dokumenta (npr. PrintGGZB:Kbrojzb, IspisDeklaracije) ili dio naziva\n"
        "                    iza dvotočke kad ga ima samo jedan dokument (Kbrojzb); Kdatum imaju dva popisa,\n"
        "                    pa se oni zadaju punim nazivom (PrintGGPRI:Kdatum, PrintGGZAH:Kdatum)\n"
        "  --broj N          broj zapisa za dokument o jednom zapisu (npr. šifra radnika za IspisUvjerenja)\n"
        "  --naziv TEKST     naziv organizacije za dokumente organizacije (bez njega: prva organizacija)\n"
        "  --od DD.MM.GGGG   početak razdoblja popisa privola, zahtjeva i dnevnika aktivnosti (bez njega: 1. siječnja tekuće godine)\n"
        "  --do DD.MM.GGGG   kraj razdoblja popisa privola, zahtjeva i dnevnika aktivnosti (bez njega: 31. prosinca tekuće godine)\n"
        "  --pdf DATOTEKA    snimi dokument u PDF datoteku umjesto ispisa na zadani pisač\n"
        "  --list            popis svih dokumenata s njihovim naslovima, jedan u retku\n"
        "  --version         inačica programa i oznaka izgradnje\n"
        "  --help            ovaj opis\n");
}

ParseResult parseArguments(const QStringList& arguments)
{
    console::CommandLine line;
    // A new option with a value needs its name here and a branch in the loop below; without the
    // branch its value would be accepted and ignored.
    for (const char* name : {"broj", "naziv", "od", "do", "pdf"})
        line.addValue(QString::fromLatin1(name));
    line.addFlag(QStringLiteral("list"));
    Options o;
    // The caller has cut off the program's name, so a fixed one is put back in front for the
    // parser.
    if (!line.parse(QStringList{QStringLiteral("kalvion-print")} + arguments))
        return failure(line.error());
    // At most one of the three is set: help wins over version, and version over list, so "--list
    // --help" shows the help. Returning here skips the checks below, so no document is needed.
    if (line.help() || line.version() || line.isSet(QStringLiteral("list"))) {
        o.help = line.help();
        o.version = !o.help && line.version();
        o.list = !o.help && !o.version;
        return ParseResult{o, {}};
    }
    // The options in the order given, so that the first bad one is named.
    for (const QString& name : line.given()) {
        const QString option = QStringLiteral("--") + name;
        const QString value = line.value(name);
        if (name == QLatin1String("broj")) {
            bool ok = false;
            // Read as 64 bits so that the range check sees numbers too big for quint32: 4294967295
            // passes, 4294967296 is refused and does not wrap to 0. A leading plus sign is refused
            // separately.
            const qulonglong n = value.trimmed().toULongLong(&ok);
            if (!ok || n == 0 || n > 0xFFFFFFFFull || value.trimmed().startsWith(QLatin1Char('+')))
                return failure(QStringLiteral("Broj \"%1\" nije ispravan: upišite cijeli broj veći od 0.").arg(value));
            o.number = quint32(n);
        } else if (name == QLatin1String("naziv")) {
            if (value.trimmed().isEmpty())
                return failure(QStringLiteral("Naziv uz --naziv ne smije biti prazan."));
            // Trimming serves only the test for emptiness; the name is kept as typed, outer spaces
            // included.
            o.name = value;
        } else if (name == QLatin1String("od") || name == QLatin1String("do")) {
            qint32 day = 0;
            // Day number 0 is refused even when parseDate accepts the text, so a stored day is
            // never 0.
            if (value.trimmed().isEmpty() || !dates::parseDate(value.trimmed(), day) || day == 0)
                return failure(QStringLiteral("Datum \"%1\" uz %2 nije ispravan: upišite ga u obliku %3")
                                   .arg(value, option, dates::shortDateHint()));
            (name == QLatin1String("od") ? o.from : o.to) = day;
        } else if (name == QLatin1String("pdf")) {
            if (value.trimmed().isEmpty())
                return failure(QStringLiteral("Naziv datoteke uz --pdf ne smije biti prazan."));
            o.pdf = value;
        }
    }
    // Looked at after the options, so a bad option value is reported before a missing or surplus
    // document.
    const QStringList documents = line.positional();
    if (documents.size() > 1)
        return failure(QStringLiteral("Višak argumenata: \"%1\". Zadaje se samo jedan dokument.").arg(documents.at(1)));
    o.document = documents.value(0);
    if (o.document.isEmpty())
        return failure(QStringLiteral("Nije zadan dokument."));
    // A missing end is replaced by its default before comparing. With only --od given as 1
    // February of next year, the end is 31 December of this year, so the period is refused and the
    // message adds that default end, which the user never typed. When both are typed, nothing is
    // added.
    if (o.from || o.to) {
        const qint32 from = o.from.value_or(defaultPeriodStart());
        const qint32 to = o.to.value_or(defaultPeriodEnd());
        if (from > to) {
            QString error = QStringLiteral("Početak razdoblja (--od) je nakon njegova kraja (--do).");
            if (!o.to)
                error += QStringLiteral(" Bez --do razdoblje završava %1").arg(dates::formatDate(to));
            else if (!o.from)
                error += QStringLiteral(" Bez --od razdoblje počinje %1").arg(dates::formatDate(from));
            return failure(error);
        }
    }
    return ParseResult{o, {}};
}

} // namespace kalvion::print

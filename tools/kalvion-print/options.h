// The command line of kalvion-print:
//   kalvion-print DOCUMENT [--broj N] [--naziv TEXT] [--od DD.MM.YYYY --do DD.MM.YYYY] [--pdf FILE]
//   kalvion-print --list | --version | --help
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kalvion::print {

struct Options
{
    bool help = false;
    bool version = false;           // --version: the program's version and the build's
    bool list = false;              // --list: the documents with their captions
    QString document;
    std::optional<quint32> number;  // --broj
    std::optional<QString> name;    // --naziv
    std::optional<qint32> from;     // --od, a day number
    std::optional<qint32> to;       // --do
    QString pdf;                    // --pdf; empty: the default printer
};

struct ParseResult
{
    std::optional<Options> options; // nullopt: `error` says why
    QString error;
};

// `arguments` without the program's name.
ParseResult parseArguments(const QStringList& arguments);

QString usage();

// The period without --od / --do: 1 January and 31 December of the current year, as day numbers.
qint32 defaultPeriodStart();
qint32 defaultPeriodEnd();

} // namespace kalvion::print

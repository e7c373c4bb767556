// The command line of every Kalvion program, on Qt's QCommandLineParser: long options
// ("--broj N", also "--broj=N"), -h/--help and --version in every program, the arguments that are
// not options in their order. The messages are the tools' own; Qt's other parser messages come in
// Croatian from Qt's catalogue (installQtTranslation).
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace kalvion::console {

class CommandLine
{
public:
    CommandLine();

    // An option without a value ("--list") or with one ("--broj N"), named without the dashes.
    void addFlag(const QString& name);
    void addValue(const QString& name);

    // Parses the program's arguments (the program's name first, as QCoreApplication::arguments()
    // gives them). False, with error() set, for an unknown option or an option without its value;
    // a value never starts with "--", that is the next option.
    bool parse(const QStringList& arguments);
    QString error() const { return m_error; }

    bool help() const { return m_parser.isSet(QStringLiteral("help")); }
    bool version() const { return m_parser.isSet(QStringLiteral("version")); }
    bool isSet(const QString& name) const { return m_parser.isSet(name); }
    QString value(const QString& name) const { return m_parser.value(name); }
    // The options given, without the dashes, in their order (an option given twice, twice).
    QStringList given() const { return m_parser.optionNames(); }
    QStringList positional() const { return m_parser.positionalArguments(); }

private:
    QCommandLineParser m_parser;
    QStringList m_valueOptions;
    QString m_error;
};

} // namespace kalvion::console

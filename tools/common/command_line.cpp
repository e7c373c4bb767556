/*
 * Checks the arguments in two passes. The first walks them for a value option with no value after
 * it, using the names addValue() collected; the second hands the same list to Qt's parser, whose
 * state isSet(), value() and the others then read. So options are added first, parse() runs next,
 * and results are asked for last.
 */
#include "command_line.h"

namespace kalvion::console {

namespace {

// "--broj=3" and "-broj" name the option "broj".
QString optionName(const QString& argument)
{
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // With no '=' indexOf() gives -1, and left(-1) returns the whole name.
    return name.left(name.indexOf(QLatin1Char('=')));
}

} // namespace

CommandLine::CommandLine()
{
    // "-abc" is the option "abc", never a, b and c.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    m_parser.addOption(QCommandLineOption(QStringLiteral("version")));
}

void CommandLine::addFlag(const QString& name)
{
    m_parser.addOption(QCommandLineOption(name));
}

void CommandLine::addValue(const QString& name)
{
    m_parser.addOption(QCommandLineOption(name, QString(), name));
    m_valueOptions.append(name);
}

bool CommandLine::parse(const QStringList& arguments)
{
    m_error.clear();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        // A form such as "--broj=3" carries its value with it, so the next argument is not looked
        // at.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2 || argument.contains(QLatin1Char('=')))
            continue;
        if (!m_valueOptions.contains(optionName(argument)))
            continue;
        // Qt would take "--list" in "--broj --list" as the value. A single dash passes, so "--broj
        // -5" gives "-5".
        if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--"))) {
            m_error = QStringLiteral("Opciji %1 nedostaje vrijednost.").arg(argument);
            return false;
        }
        // Steps over the value, so that one such as "-broj" is not checked as an option itself.
        ++i;
    }
    if (m_parser.parse(arguments))
        return true;
    const QStringList unknown = m_parser.unknownOptionNames();
    // The parser can fail with every name known, as when a flag is given a value ("--list=3").
    if (unknown.isEmpty()) {
        m_error = m_parser.errorText();
        return false;
    }
    // The unknown option as it was typed.
    QString typed = QStringLiteral("--") + unknown.first();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(QLatin1Char('-')) && optionName(arguments.at(i)) == unknown.first()) {
            typed = arguments.at(i).left(arguments.at(i).indexOf(QLatin1Char('=')));
            break;
        }
    }
    m_error = QStringLiteral("Nepoznata opcija \"%1\".").arg(typed);
    return false;
}

} // namespace kalvion::console

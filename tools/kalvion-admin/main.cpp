// kalvion-admin: administration of the data in the current folder without the program's
// windows, for whoever holds the data folder (the file system is the trust boundary):
//   kalvion-admin users                         the employees who can log in, with their levels
//   kalvion-admin reset-password USER [--stdin] a new password for USER
//   kalvion-admin backup [FILE]                 a verified copy of the data
//   kalvion-admin restore FILE                  the copy FILE in the place of the data
//   kalvion-admin export --format csv|json [--register NAME] FOLDER   the registers as files
//   kalvion-admin import --format csv|json [--register NAME] [--dry-run] [--encoding ENC]
//                        [--ignore-unknown] PATH   new records from files (a file or a folder)
//   kalvion-admin verify-log                    checks the activity log's chain and its anchors
//   kalvion-admin copy-to CONNECTION            kalvion.db into an empty PostgreSQL database
//   kalvion-admin copy-from CONNECTION          a PostgreSQL database into a new kalvion.db
// The commands work on the store the settings choose ([Baza] of NIVASK.INI or KALVION_BAZA, else
// kalvion.db); restore, copy-to and copy-from on the kalvion.db of the current folder.
//   kalvion-admin --version | --help
// A locked-out office (nobody can log in) gets back in with reset-password.
#include "backup_commands.h"
#include "commands.h"
#include "copy_commands.h"
#include "export_command.h"
#include "import_command.h"
#include "terminal.h"
#include "verify_log.h"

#include "common/command_line.h"
#include "common/console.h"

#include "data/messages/messages.h"
#include "data/program/program_version.h"
#include "data/program/qt_translation.h"
#include "data/records/context.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

using namespace kalvion;
using namespace kalvion::admin;

namespace {

// The exit codes for scripts: 2 means the command line was refused before any command ran, 1 that
// the command itself could not be done or, for verify-log, that the log did not pass.
enum Exit { Success = 0, Failure = 1, BadUsage = 2 };

void write(std::FILE* stream, const QString& text)
{
    console::writeLine(stream, text);
}

// The text is kept by hand. A new command or option has to be added here, in commandOptions() and
// in main(), where its option is registered and its branch stands.
QString usage()
{
    return QStringLiteral(
        "Upotreba: kalvion-admin NAREDBA\n"
        "\n"
        "Upravljanje podacima programa Kalvion u trenutnoj mapi (kalvion.db, ili baza na poslužitelju koju\n"
        "imenuje [Baza] Veza= u NIVASK.INI ili varijabla KALVION_BAZA), bez prozora i bez prijave:\n"
        "alat smije pokrenuti svatko tko može pisati u mapu s podacima.\n"
        "\n"
        "  users                            popis zaposlenika koji mogu ući u program, s razinom ovlasti\n"
        "  reset-password KORISNIK          nova lozinka za korisnika, upisana na terminalu (ne prikazuje "
        "se);\n"
        "                                   na poslužitelju samo s vezom vlasnika baze, lozinka je jednokratna\n"
        "  reset-password KORISNIK --stdin  nova lozinka iz prvog retka standardnog ulaza\n"
        "  backup [DATOTEKA]                provjerena kopija podataka u DATOTEKA ili u mapu kopije/\n"
        "  restore DATOTEKA                 vraća podatke iz kopije (program mora biti zatvoren)\n"
        "  export --format csv|json [--register NAZIV] MAPA\n"
        "                                   izvoz registara u MAPA (NAZIV npr. GGZbirka ili evidencija)\n"
        "  import --format csv|json [--register NAZIV] [--dry-run] [--encoding utf-8|windows-1250]\n"
        "         [--ignore-unknown] PUTANJA\n"
        "                                   uvoz novih zapisa iz datoteke ili mape kakvu piše export;\n"
        "                                   uz pogrešku ništa se ne sprema, --dry-run samo provjerava\n"
        "  verify-log                       provjera lanca dnevnika aktivnosti i usporedba sa sidrima\n"
        "                                   (sigurnosne kopije, kalvion.db.sidro); javlja narušene zapise\n"
        "  copy-to 'VEZA' [--no-passwords]  prenosi kalvion.db ove mape u praznu bazu PostgreSQL (VEZA vlasnika\n"
        "                                   baze, npr. 'host=posluzitelj dbname=kalvion user=vlasnik'), provjerava\n"
        "                                   prijenos i svakom korisniku daje ulogu s jednokratnom lozinkom (bez\n"
        "                                   lozinke uz --no-passwords)\n"
        "  copy-from 'VEZA'                 prenosi bazu PostgreSQL u novu datoteku kalvion.db ove mape\n"
        "  --version                        inačica programa i oznaka izgradnje\n"
        "  --help                           ovaj opis");
}

// Every command with the options it takes (named without the dashes).
const QHash<QString, QStringList>& commandOptions()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The keys double as the list of known commands: main() refuses a name that is not here
    // before it reaches the branches.
    static const QHash<QString, QStringList> commands{
        {QStringLiteral("users"), {}},
        {QStringLiteral("reset-password"), {QStringLiteral("stdin")}},
        {QStringLiteral("backup"), {}},
        {QStringLiteral("restore"), {}},
        {QStringLiteral("export"), {QStringLiteral("format"), QStringLiteral("register")}},
        {QStringLiteral("import"),
         {QStringLiteral("format"), QStringLiteral("register"), QStringLiteral("dry-run"), QStringLiteral("encoding"),
          QStringLiteral("ignore-unknown")}},
        {QStringLiteral("verify-log"), {}},
        {QStringLiteral("copy-to"), {QStringLiteral("no-passwords")}},
        {QStringLiteral("copy-from"), {}},
    };
    return commands;
}

// Returns the exit code so that main() can report and leave in one statement. The hint at --help
// is given only here, where the command line itself was at fault.
int usageError(const QString& error)
{
    write(stderr, QStringLiteral("kalvion-admin: ") + error);
    write(stderr, QStringLiteral("Za opis upotrebe: kalvion-admin --help"));
    return BadUsage;
}

int failure(const QString& error)
{
    write(stderr, QStringLiteral("kalvion-admin: ") + error);
    return Failure;
}

// The data file must exist: the tool never creates an empty one. (A server is checked when the
// command connects.)
bool dataFileUsable(const store::Location& location, QString& error)
{
    // Only the embedded store has a file to look for; a server passes here without being
    // contacted.
    if (location.backend != store::Backend::Sqlite)
        return true;
    const QFileInfo file(location.file);
    if (!file.exists()) {
        error = QStringLiteral("U mapi %1 nema podataka programa Kalvion (datoteka %2).")
                    .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
        return false;
    }
    return true;
}

// Gets the password from one line of the standard input, or from two equal entries on the
// terminal. Each empty result comes with `error` set, so the caller can print it without a further
// test.
std::optional<QString> newPassword(bool fromStdin, QString& error)
{
    if (fromStdin) {
        const std::optional<QString> line = readLine();
        if (!line)
            error = QStringLiteral("Na standardnom ulazu nema lozinke.");
        return line;
    }
    // Without this test a redirected input would fail later, when the echo cannot be switched off,
    // and the message would not mention --stdin.
    if (!inputIsTerminal()) {
        error = QStringLiteral("Lozinka se upisuje na terminalu; za standardni ulaz navedite --stdin.");
        return std::nullopt;
    }
    const std::optional<QString> first = readHidden(QStringLiteral("Nova lozinka: "));
    // Empty at the end of the input, and also when the echo could not be switched off. An empty
    // line is not this case: it comes back as an empty text and goes on to passwordProblem.
    if (!first) {
        error = QStringLiteral("Lozinka nije upisana.");
        return std::nullopt;
    }
    // Tested before the second prompt, so nobody has to repeat a password that is going to be
    // refused.
    if (const QString problem = passwordProblem(*first); !problem.isEmpty()) {
        error = problem;
        return std::nullopt;
    }
    const std::optional<QString> again = readHidden(QStringLiteral("Ponovite novu lozinku: "));
    // `again` has to be tested before it is dereferenced. An input that ends at the second prompt
    // is reported like two different entries.
    if (!again || *again != *first) {
        error = QStringLiteral("Lozinke se ne podudaraju; lozinka nije promijenjena.");
        return std::nullopt;
    }
    return first;
}

} // namespace

// Runs one command in fixed steps: parse the line, answer --help and --version, check the command
// and its options, then enter the command's branch. Each branch checks its own arguments first and
// the data file, where it needs one, after that, so a usage error is reported the same way in any
// folder.
int main(int argc, char** argv)
{
    // Has to exist before the translation is installed on it and before arguments() is read.
    QCoreApplication app(argc, argv);
    installQtTranslation(app);
    console::CommandLine line;
    // The options of all commands are registered together, because the command is known only after
    // parsing. Flags stand alone, the others take a value.
    line.addFlag(QStringLiteral("stdin"));
    line.addFlag(QStringLiteral("no-passwords"));
    line.addValue(QStringLiteral("format"));
    line.addValue(QStringLiteral("register"));
    line.addValue(QStringLiteral("encoding"));
    line.addFlag(QStringLiteral("dry-run"));
    line.addFlag(QStringLiteral("ignore-unknown"));
    if (!line.parse(app.arguments()))
        return usageError(line.error());
    // Answered before the command is looked at, so --help and --version work with no command and
    // in a folder without data.
    if (line.help()) {
        write(stdout, usage());
        return Success;
    }
    if (line.version()) {
        write(stdout, versionLine(QStringLiteral("kalvion-admin")));
        return Success;
    }
    const QStringList args = line.positional();
    if (args.isEmpty())
        return usageError(QStringLiteral("Naredba nije zadana."));
    // A reference into `args`, which is constant and lives until main() ends.
    const QString& command = args.first();
    if (!commandOptions().contains(command))
        return usageError(QStringLiteral("Nepoznata naredba \"%1\".").arg(command));
    // The parser accepts an option registered for another command, so it is matched against the
    // command's own list here. For example, "export --dry-run FOLDER" parses, but export lists
    // only format and register, and the exit code is 2.
    for (const QString& option : line.given()) {
        if (!commandOptions().value(command).contains(option))
            return usageError(QStringLiteral("Naredba %1 ne prima opciju --%2.").arg(command, option));
    }

    console::ConsoleMessages messages(console::ConsoleMessages::Titles::All);
    const store::Location location = store::chosenLocation();
    // copy-to reads and copy-from writes the folder's file whatever store is chosen: moving the
    // data between the two is their job. Every other command works on the chosen store.
    const QString databaseFile = store::workingFolderFile();
    // Shared by the branches and still empty when one is entered. The parse functions of export
    // and import set it but do not clear it, so their callers rely on that to tell a good request
    // from a bad one.
    QString error;

    if (command == QLatin1String("users")) {
        // The command name is counted too, so a size of 1 means that no argument follows it.
        if (args.size() != 1)
            return usageError(QStringLiteral("Naredba users ne prima argumente."));
        if (!dataFileUsable(location, error))
            return failure(error);
        QStringList lines;
        if (!listUsers(messages, location, lines, error))
            return failure(error);
        write(stdout, lines.join(QLatin1Char('\n')));
        return Success;
    }

    if (command == QLatin1String("reset-password")) {
        const bool fromStdin = line.isSet(QStringLiteral("stdin"));
        const QStringList names = args.mid(1);
        // A name that starts with a dash is taken for a mistyped option, not for a user.
        if (names.size() != 1 || names.first().startsWith(QLatin1Char('-')))
            return usageError(
                QStringLiteral("Zadajte jedno korisničko ime: reset-password KORISNIK [--stdin]."));
        // Comes before the password is asked for, so nobody types it twice only to learn that the
        // folder has no data.
        if (!dataFileUsable(location, error))
            return failure(error);
        const std::optional<QString> typed = newPassword(fromStdin, error);
        if (!typed)
            return failure(error);
        QString note;
        if (!resetPassword(messages, location, names.first(), *typed, operatingSystemAccount(), error, note))
            return failure(error);
        write(stdout, QStringLiteral("Lozinka korisnika %1 je promijenjena.").arg(names.first()));
        // The note accompanies a success: it goes to the standard error stream, which keeps the
        // standard output to the result line, and the exit code stays 0.
        if (!note.isEmpty())
            write(stderr, QStringLiteral("kalvion-admin: ") + note);
        return Success;
    }

    if (command == QLatin1String("backup") || command == QLatin1String("restore")) {
        const QStringList rest = args.mid(1);
        const bool restore = command == QLatin1String("restore");
        // One test serves both commands: backup takes no file or one, restore exactly one. So
        // "backup" alone passes, while "restore" alone and "backup a b" are usage errors.
        if (rest.size() > 1 || (restore && rest.isEmpty()) ||
            (!rest.isEmpty() && rest.first().startsWith(QLatin1Char('-'))))
            return usageError(restore ? QStringLiteral("Zadajte datoteku kopije: restore DATOTEKA.")
                                      : QStringLiteral("Zadajte najviše jednu datoteku: backup [DATOTEKA]."));
        QStringList lines;
        // Restoring puts a file in the place of location.file, which only the embedded store has,
        // so a server is refused before restoreData is called.
        if (restore && location.backend != store::Backend::Sqlite)
            return failure(QStringLiteral("Podaci su u bazi na poslužitelju; vraća ih administrator alatima "
                                          "poslužitelja (pg_restore)."));
        // Asked for a backup only. A restore is let through when the folder has no data file,
        // since the data then comes from the copy.
        if (!restore && !dataFileUsable(location, error))
            return failure(error);
        // value(0) gives a null text when no file was named, where first() would need an element;
        // backupData gets that text as its target.
        const bool done = restore ? restoreData(messages, location.file, rest.first(), lines, error)
                                  : backupData(messages, location, rest.value(0), lines, error);
        if (!done)
            return failure(error);
        write(stdout, lines.join(QLatin1Char('\n')));
        return Success;
    }

    if (command == QLatin1String("export")) {
        const ExportRequest request = parseExportArguments(line, error);
        // The request itself does not show whether it is usable; a filled `error` is the only
        // sign.
        if (!error.isEmpty())
            return usageError(error);
        if (!dataFileUsable(location, error))
            return failure(error);
        QStringList lines;
        if (!exportData(messages, location, request, lines, error))
            return failure(error);
        write(stdout, lines.join(QLatin1Char('\n')));
        return Success;
    }

    if (command == QLatin1String("import")) {
        const ImportRequest request = parseImportArguments(line, error);
        if (!error.isEmpty())
            return usageError(error);
        // A dry run needs the data file as well, since importData opens the store in both cases.
        if (!dataFileUsable(location, error))
            return failure(error);
        QStringList lines;
        if (!importData(messages, location, request, lines, error))
            return failure(error);
        write(stdout, lines.join(QLatin1Char('\n')));
        return Success;
    }

    if (command == QLatin1String("verify-log")) {
        if (args.size() != 1)
            return usageError(QStringLiteral("Naredba verify-log ne prima argumente."));
        if (!dataFileUsable(location, error))
            return failure(error);
        QStringList lines;
        const LogCheck check = verifyLog(messages, location, lines);
        // The report is in `lines` whatever the result, so there is no separate error text. Only a
        // log that holds goes to the standard output with code 0; a broken and an unreadable one
        // both go to the error stream with code 1, and a script that must tell them apart has to
        // read the text.
        write(check == LogCheck::Holds ? stdout : stderr, lines.join(QLatin1Char('\n')));
        return check == LogCheck::Holds ? Success : Failure;
    }

    if (command == QLatin1String("copy-to") || command == QLatin1String("copy-from")) {
        const bool to = command == QLatin1String("copy-to");
        const QStringList rest = args.mid(1);
        // Means something for copy-to only. The option check above refuses --no-passwords for
        // copy-from, so there it stays true and is not passed on.
        const bool passwords = !line.isSet(QStringLiteral("no-passwords"));
        // The connection has to be a single argument, which is why the usage text shows it in
        // quotes: unquoted, "host=a dbname=b" arrives as two and is refused. A blank one is
        // refused too.
        if (rest.size() != 1 || rest.first().trimmed().isEmpty() || rest.first().startsWith(QLatin1Char('-')))
            return usageError(
                QStringLiteral("Zadajte vezu na bazu PostgreSQL: %1 'host=… dbname=… user=…'.").arg(command));
        // Builds a location from the folder's file instead of using `location`: with a server
        // chosen, dataFileUsable would return true without looking for the file that copy-to
        // reads. copy-from is not tested, as it writes a new file.
        if (to && !dataFileUsable(store::Location::embedded(databaseFile), error))
            return failure(error);
        QStringList lines;
        const bool done = to ? copyToServer(messages, databaseFile, rest.first(), passwords, lines, error)
                             : copyFromServer(messages, databaseFile, rest.first(), lines, error);
        if (!done)
            return failure(error);
        write(stdout, lines.join(QLatin1Char('\n')));
        return Success;
    }

    // Reached only if commandOptions() lists a command that has no branch above.
    return usageError(QStringLiteral("Nepoznata naredba \"%1\".").arg(command));
}

#include "copy_check.h"

#include "../dictionary/dictionary.h"
#include "../store/collation.h"
#include "../store/guard.h"
#include "../store/schema.h"
#include "sqlite_file.h"

#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace kalvion::backup {

namespace {

// A table that does not exist yields no rows and so an empty set, as does a statement that cannot
// be prepared. checkCopy() then reports the first column it needs as missing.
QSet<QString> columnsOf(sqlite3* db, const QString& table)
{
    QSet<QString> columns;
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            columns.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
    // Finalizing a null statement does nothing, so a failed prepare needs no branch of its own.
    sqlite3_finalize(s);
    return columns;
}

// One of SQLite's own checks of the pages. A file SQLite cannot read as a database at all is the
// check's finding, not an error of the check.
std::optional<QString> pageProblem(sqlite3* db, const QByteArray& pragma)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma.constData(), -1, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    std::optional<QString> problem;
    if (rc == SQLITE_ROW) {
        const QString finding = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (finding != QLatin1String("ok"))
            problem = store::shortFinding(finding);
    } else {
        problem = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    return problem;
}

// A fresh copy of this program's is read through a mapping of the whole file, so no page is
// copied into a connection's cache. Only for a file nobody else writes: a file cut short under
// its mapping would stop the program.
void mapIntoMemory(SqliteFile& file, qint64 size)
{
    file.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(size).toUtf8().constData());
}

// The tables of the file that have pages, with sqlite_schema (whose pages name the rest), those
// with the highest row id first: the largest, as a row id tells without reading the table.
QStringList tablesOf(sqlite3* db)
{
    QList<QPair<qint64, QString>> found{{0, QStringLiteral("sqlite_schema")}};
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND rootpage > 0", -1, &s,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            found.append({0, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))});
    sqlite3_finalize(s);
    for (auto& [highest, name] : found) {
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QByteArray sql = QStringLiteral("SELECT max(rowid) FROM \"%1\"").arg(quoted).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            highest = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList names;
    for (const auto& [n, name] : found)
        names.append(name);
    return names;
}

// The quick check of `tables` one at a time (each with its indexes), on a few connections of
// their own at once, each opened by `open`. The first finding stops them all.
std::optional<QString> tableProblem(const std::function<bool(SqliteFile&)>& open, const QStringList& tables)
{
    std::atomic<qsizetype> next{0};
    std::mutex guard;
    std::optional<QString> problem;
    const auto found = [&](const QString& why) {
        const std::lock_guard lock(guard);
        if (!problem)
            problem = why;
        next = tables.size();
    };
    const auto work = [&] {
        SqliteFile copy;
        if (!open(copy)) {
            found(copy.error());
            return;
        }
        store::registerCollation(copy.handle());
        for (qsizetype i = next++; i < tables.size(); i = next++) {
            QString quoted = tables[i];
            quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
            if (const std::optional<QString> why = pageProblem(
                    copy.handle(), QStringLiteral("PRAGMA quick_check('%1')").arg(quoted).toUtf8())) {
                found(*why);
                return;
            }
        }
    };
    const qsizetype workers =
        std::min<qsizetype>(std::clamp(QThread::idealThreadCount(), 1, 4), tables.size());
    std::vector<std::thread> threads;
    for (qsizetype i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return problem;
}

// How the pages of a copy are read: the whole check of a file; the check of a fresh copy, table by
// table; or, for a fresh copy whose bytes were proven to be pages already checked, only the pages
// written into it since (the schema and the stamp).
enum class Pages { Whole, Tables, Stamped };

CopyCheck check(const QString& file, CheckDepth depth, const std::optional<CopyFigures>& expected,
                Links links, Pages read)
{
    CopyCheck r;
    const QFileInfo info(file);
    if (links == Links::Refuse && info.isSymLink()) {
        r.problem = QStringLiteral("Datoteka %1 je poveznica, a ne kopija.").arg(file);
        return r;
    }
    if (!info.isFile()) {
        r.problem = QStringLiteral("Datoteka %1 ne postoji.").arg(file);
        return r;
    }
    if (!info.isReadable()) {
        r.problem = QStringLiteral("Datoteka %1 se ne može čitati.").arg(file);
        return r;
    }
    SqliteFile copy;
    if (!copy.openForReading(file, links == Links::Follow)) {
        r.problem = QStringLiteral("Datoteka %1 se ne može otvoriti: %2").arg(file, copy.error());
        return r;
    }
    // The collation of the case-insensitive keys is needed to check their indexes.
    store::registerCollation(copy.handle());
    const bool fresh = read != Pages::Whole;
    if (fresh)
        mapIntoMemory(copy, info.size());
    const auto openCopy = [&](SqliteFile& other) {
        if (!other.openForReading(file, links == Links::Follow))
            return false;
        mapIntoMemory(other, info.size());
        return true;
    };
    const std::optional<QString> why =
        read == Pages::Stamped
            ? tableProblem(openCopy, {QStringLiteral("sqlite_schema"), QString::fromLatin1(StampTable)})
        : fresh ? tableProblem(openCopy, tablesOf(copy.handle()))
                : pageProblem(copy.handle(), depth == CheckDepth::Full ? "PRAGMA integrity_check(1)"
                                                                       : "PRAGMA quick_check(1)");
    if (why) {
        r.problem =
            QStringLiteral("Datoteka %1 nije ispravna baza podataka programa Kalvion (%2).").arg(file, *why);
        return r;
    }
    const std::optional<qint64> version = copy.number("PRAGMA user_version");
    const std::optional<qint64> pages = copy.number("PRAGMA page_count");
    if (!version || !pages) {
        r.problem = QStringLiteral("Datoteka %1 se ne može pročitati: %2").arg(file, copy.error());
        return r;
    }
    r.figures.schemaVersion = *version;
    r.figures.pages = *pages;
    if (*version > store::SchemaVersion) {
        r.problem =
            QStringLiteral("Datoteka %1 je iz novije inačice programa; ova je inačica ne može vratiti.")
                .arg(file);
        return r;
    }
    for (const TableDef* t : allTables()) {
        const QSet<QString> columns = columnsOf(copy.handle(), t->diskName);
        QStringList needed{QString::fromLatin1(store::IdColumn), QString::fromLatin1(store::RevisionColumn)};
        for (const FieldDef& f : t->fields)
            needed.append(f.name);
        for (const QString& c : needed) {
            if (!columns.contains(c)) {
                r.problem = QStringLiteral("Datoteka %1 nije kopija podataka programa Kalvion "
                                           "(nema tablice %2 ili njezinog stupca %3).")
                                .arg(file, t->diskName, c);
                return r;
            }
        }
        const std::optional<qint64> rows =
            copy.number(QStringLiteral("SELECT count(*) FROM %1").arg(t->diskName).toUtf8());
        if (!rows) {
            r.problem =
                QStringLiteral("Tablica %1 u datoteci %2 se ne može pročitati.").arg(t->diskName, file);
            return r;
        }
        r.figures.rows.append({t->diskName, *rows});
    }
    r.stamp = readStamp(copy.handle());
    if (expected) {
        QString differs;
        if (expected->schemaVersion != r.figures.schemaVersion)
            differs = QStringLiteral("istu inačicu sheme");
        else if (expected->pages != r.figures.pages)
            differs = QStringLiteral("isti broj stranica");
        else if (expected->rows != r.figures.rows)
            differs = QStringLiteral("isti broj zapisa");
        if (!differs.isEmpty()) {
            r.problem = QStringLiteral("Kopija %1 nema %2 kao podaci.").arg(file, differs);
            return r;
        }
    }
    r.sound = true;
    return r;
}

} // namespace

CopyCheck checkCopy(const QString& file, CheckDepth depth, const std::optional<CopyFigures>& expected,
                    Links links)
{
    return check(file, depth, expected, links, Pages::Whole);
}

CopyCheck checkFreshCopy(const QString& file, const CopyFigures& expected, FreshPages pages)
{
    return check(file, CheckDepth::Quick, expected, Links::Refuse,
                 pages == FreshPages::ProvenChecked ? Pages::Stamped : Pages::Tables);
}

std::optional<QString> heldFileProblem(const QString& dataFile)
{
    SqliteFile first;
    if (!first.openFileOnly(dataFile))
        return first.error();
    return tableProblem([&](SqliteFile& other) { return other.openFileOnly(dataFile); },
                        tablesOf(first.handle()));
}

} // namespace kalvion::backup

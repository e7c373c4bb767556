// A damaged copy of a store: the root page of one table gets a page type that does not exist,
// the rest stays whole, so that the check at open finds it while the other tables are read.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace kalvion::test {

// Writes `target` as a copy of the store `source` (its log moved into it first) whose table
// `diskName` (GGZBIRKA) is damaged. False when the table or the file could not be had.
inline bool writeDamagedCopy(const QString& source, const QString& target, const char* diskName)
{
    int rootPage = 0;
    int pageSize = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?",
            -1, &s, nullptr);
        sqlite3_bind_text(s, 1, diskName, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) {
            rootPage = sqlite3_column_int(s, 0);
            pageSize = sqlite3_column_int(s, 1);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    if (rootPage <= 1 || pageSize <= 0)
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    const qsizetype at = qsizetype(rootPage - 1) * pageSize;
    if (at >= bytes.size())
        return false;
    bytes[at] = char(0x7f);
    QFile out(target);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

} // namespace kalvion::test

/*
 * Brings failures from Qt, from a SQLite handle and from the data layer itself into one
 * StoreError. The predicates test its primary or extended code, writeFailureMessage() turns them
 * into a message number, and args() fills in the texts a message shows. When there is nothing to
 * report, fromQt() and fromHandle() return an error for which failed() is false.
 */
#include "error.h"

#include <QSqlError>

#include <sqlite3.h>

namespace kalvion::store {

bool StoreError::busy() const
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool StoreError::readOnly() const
{
    return code == SQLITE_READONLY;
}

bool StoreError::denied() const
{
    return code == SQLITE_PERM || code == SQLITE_AUTH;
}

bool StoreError::unique() const
{
    // Primary code 19 covers every kind of constraint, so only the extended code can tell a
    // duplicate key.
    return extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool StoreError::notDatabase() const
{
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

MessageArgs StoreError::args(const QString& fileLabel) const
{
    MessageArgs a;
    a.file = fileLabel;
    if (fromDriver) {
        a.fileError = text;
        a.fileErrorCode = code;
    } else {
        a.errorText = text;
        a.errorCode = code;
    }
    a.serverNotice = notice;
    return a;
}

int writeFailureMessage(const StoreError& e, int otherwise)
{
    if (e.busy())
        return 24;
    if (e.readOnly())
        return 32;
    if (e.denied())
        return 2;
    return otherwise;
}

StoreError fromQt(const QSqlError& error)
{
    StoreError e;
    if (error.type() == QSqlError::NoError)
        return e;
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    if (ok && native != 0) {
        e.extended = native;
        // The low byte of an extended code is its primary code: 2067 & 0xff gives 19.
        e.code = native & 0xff;
        e.text = error.databaseText();
        if (e.text.isEmpty())
            e.text = error.driverText();
    } else {
        // Qt's driver failed without a store error (no driver, statement not prepared, ...).
        e.fromDriver = true;
        // The code may be 0 here; failed() still holds because fromDriver is set.
        e.code = ok ? native : 0;
        e.text = error.driverText().isEmpty() ? error.databaseText() : error.driverText();
    }
    return e;
}

StoreError fromHandle(sqlite3* db)
{
    StoreError e;
    if (!db)
        return e;
    e.extended = sqlite3_extended_errcode(db);
    e.code = e.extended & 0xff;
    if (e.code == SQLITE_OK || e.code == SQLITE_ROW || e.code == SQLITE_DONE) {
        e.code = e.extended = 0;
        return e;
    }
    // SQLite may overwrite its message at the next call on the handle, so the text is copied at
    // once.
    e.text = QString::fromUtf8(sqlite3_errmsg(db));
    return e;
}

StoreError ownError(int code, const QString& text)
{
    StoreError e;
    e.code = e.extended = code;
    e.text = text;
    return e;
}

} // namespace kalvion::store

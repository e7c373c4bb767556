// Who may do what on the PostgreSQL server: every user logs in as a role of their own, named
// after the Kalvion user name, and the server's grants hold the access levels (see
// docs/schema.md, "Roles and grants"). The program's own rules come first; these are the second
// wall, for whoever reaches the server with psql or another tool.
//
// Two group roles per store: every user's role is a member of the users' group, an
// administrator's (level 5) of the administrators' group, which is itself a member of the
// users' group. The grants are derived from the dictionary, so a new table is covered when the
// schema's owner next completes the schema. Login roles follow the employees table: a trigger
// (run as the schema's owner) creates, renames, drops and regroups them in the transaction that
// stores the employee; a role's password is set by the function KV_SET_PASSWORD from a SCRAM
// verifier, so that the clear password never travels to the server.
#pragma once

#include "../dictionary/dictionary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct pg_conn;

namespace kalvion::store {

// The advisory lock (of the database) under which login roles are created, changed and dropped,
// so that two stores of one server never create the same role at once.
inline constexpr qint64 RoleLockKey = 0x4B56'524F; // "KVRO"

// GGRAD:SIFRA on the server: the password lives in the server's role, never in the table. The
// column only tells whether the employee has a password, and whether it is a one-time password
// (set by kalvion-admin) that the user must replace at the first login.
inline const QString ServerPasswordMark = QStringLiteral("$poslužitelj$");
inline const QString OneTimePasswordMark = QStringLiteral("$poslužitelj$jednokratna");

// The role of a Kalvion user name: NFC, trailing spaces removed, lower case (as the server's
// KV_ROLE_NAME computes it).
QString roleName(const QString& userName);

// The two group roles of the store in database `database`, schema `schema`.
struct ServerGroups
{
    QString users;          // "<database>_korisnik" ("<database>_<schema>_korisnik" outside public)
    QString administrators; // "<database>_administrator" (…)
};
ServerGroups serverGroups(const QString& database, const QString& schema);

// The fields of a table that only administrators may write on the server when inserting and
// when changing a record (column privileges). A store that leaves them as they are does not
// name them, so that every user's daily work goes through.
QList<int> administratorInsertFields(const TableDef& table);
QList<int> administratorUpdateFields(const TableDef& table);

// Names in the catalogue (in capitals) that the roles add to the schema: functions and triggers.
QStringList serverRoleObjectNames();

// The statements that create the group roles, the functions and triggers, and grant every
// table of the dictionary, for the store in `schema` (identifiers and texts quoted by libpq).
// Run by the schema's owner, who must be able to create roles.
QStringList serverRoleSql(pg_conn* conn, const QString& schema, const ServerGroups& groups);

// SQL that tells which of the store's group roles exist (one name per row).
QString serverGroupsPresentSql();

// A SCRAM-SHA-256 verifier of `password` for the role, computed by libpq on this computer; empty
// when it cannot be made. The clear password is wiped from the copies made here.
QByteArray scramVerifier(pg_conn* conn, const QString& role, const QString& password);

// The identifier quoted for SQL by libpq (never pasted as it is).
QString quotedIdentifier(pg_conn* conn, const QString& name);
QString quotedLiteral(pg_conn* conn, const QString& text);

} // namespace kalvion::store

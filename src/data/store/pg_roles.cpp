/*
 * Builds the SQL that makes the server itself enforce who may do what: two group roles, a login
 * role for each employee with a user name, guard triggers and grants. serverRoleSql() only returns
 * the statements, in the order they must run; the caller executes them. From then on triggers on
 * the employees table keep the login roles in step with its rows, and KV_SET_PASSWORD takes the
 * verifier that scramVerifier() computes. Role names are computed both here and in SQL, by
 * roleName() and KV_ROLE_NAME, and the two must agree.
 */
#include "pg_roles.h"

#include "../program/globals.h"
#include "../rules/administrator_rule.h"
#include "schema.h"

#include <libpq-fe.h>
#include <sodium.h>

namespace kalvion::store {

namespace {

const QString& field(TableId table, int index)
{
    // The reference points into the dictionary's own table definition; the index must be within
    // its fields.
    return tableDef(table).fields.at(index).name;
}

QString employees()
{
    return tableDef(TableId::GGRadnik).diskName;
}

// The columns of a table a group may write: every column but the row id and `except`.
QString columnsExcept(const TableDef& table, const QList<int>& except, bool withRevision)
{
    QStringList out;
    if (withRevision)
        out << QLatin1String(RevisionColumn);
    // Positions in `except` are field indexes of this table, so a list made for another table
    // would withhold the wrong columns.
    for (int i = 0; i < table.fields.size(); ++i) {
        if (!except.contains(i))
            out << table.fields.at(i).name;
    }
    // These entries are column definitions; the text before the first space is the name, so "X
    // text" adds only X to the list.
    for (const QString& own : ownColumns(table))
        out << own.section(QLatin1Char(' '), 0, 0);
    return out.join(QStringLiteral(", "));
}

// The body of a SQL function that answers a constant text.
QString constantFunction(pg_conn* conn, const QString& name, const QString& value)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the value is not
    // taken for a placeholder. Running the statement again with another value replaces the
    // function.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT "
                          "%2::text $$")
        .arg(name, quotedLiteral(conn, value));
}

} // namespace

// "Ana  " and "ANA" both give "ana", so they share one login role. Only trailing spaces are
// removed; leading and inner ones stay. A name made up of spaces gives an empty string, which
// KV_SYNC_LOGIN treats as having no role. A change here needs the same change in KV_ROLE_NAME, or
// the role looked up by the program is no longer the one the trigger made.
QString roleName(const QString& userName)
{
    QString name = userName.normalized(QString::NormalizationForm_C);
    while (!name.isEmpty() && name.back() == QLatin1Char(' '))
        name.chop(1);
    return name.toLower();
}

// Roles are shared by all databases of a server, so the group names carry the database and,
// outside "public", the schema. Database "d" gives "d_korisnik" for schema "public" and
// "d_s_korisnik" for schema "s".
ServerGroups serverGroups(const QString& database, const QString& schema)
{
    QString base = database;
    if (schema != QLatin1String("public"))
        base += QLatin1Char('_') + schema;
    return {base + QStringLiteral("_korisnik"), base + QStringLiteral("_administrator")};
}

// Fields of a new row that only administrators may fill in. The table is recognised by its
// address, so pass the dictionary's own object: a copy of the employees definition would get an
// empty list and, in serverRoleSql(), the unrestricted grants.
QList<int> administratorInsertFields(const TableDef& table)
{
    if (&table != &tableDef(TableId::GGRadnik))
        return {};
    return {GGRAD::KORISNIK.index, GGRAD::SIFRA.index};
}

// Longer than the insert list: the number and the level may be given when a row is added, but
// changing them later is left to administrators. The table is again recognised by address.
QList<int> administratorUpdateFields(const TableDef& table)
{
    if (&table != &tableDef(TableId::GGRadnik))
        return {};
    return {GGRAD::SRADNIK.index, GGRAD::KORISNIK.index, GGRAD::SIFRA.index, GGRAD::RAZINAOVLASTI.index};
}

// The functions and triggers serverRoleSql() creates, in upper case; the group roles are not among
// them. Keep both in step when one is added, renamed or removed.
QStringList serverRoleObjectNames()
{
    const QString e = employees().toUpper();
    const QString log = tableDef(TableId::GGLog).diskName.toUpper();
    return {QStringLiteral("KV_ROLE_NAME"),   QStringLiteral("KV_USER_GROUP"),     QStringLiteral("KV_ADMIN_GROUP"),
            QStringLiteral("KV_OWNER"),       QStringLiteral("KV_IS_ADMIN"),       QStringLiteral("KV_OURS"),
            QStringLiteral("KV_SYNC_LOGIN"),  QStringLiteral("KV_GUARD_EMPLOYEE"), QStringLiteral("KV_GUARD_LOG"),
            QStringLiteral("KV_SET_PASSWORD"), e + QStringLiteral("_KV_LOGIN"),    e + QStringLiteral("_KV_GUARD"),
            log + QStringLiteral("_KV_GUARD"), log + QStringLiteral("_KV_GUARD_TRUNCATE")};
}

// The result already includes the double quotes. libpq returns null when it cannot escape the
// text, for example on invalid encoding; the fallback is then an empty quoted identifier, which
// PostgreSQL rejects, so the statement fails instead of naming something else.
QString quotedIdentifier(pg_conn* conn, const QString& name)
{
    const QByteArray n = name.toUtf8();
    char* q = PQescapeIdentifier(conn, n.constData(), std::size_t(n.size()));
    const QString out = QString::fromUtf8(q ? q : "\"\"");
    PQfreemem(q);
    return out;
}

// The quotes are part of the result, so callers must not add their own. The buffer belongs to
// libpq and is released with PQfreemem, which accepts null.
QString quotedLiteral(pg_conn* conn, const QString& text)
{
    const QByteArray t = text.toUtf8();
    char* q = PQescapeLiteral(conn, t.constData(), std::size_t(t.size()));
    const QString out = QString::fromUtf8(q ? q : "''");
    PQfreemem(q);
    return out;
}

// The dictionary's tables must exist before these statements run, since triggers and grants name
// them. Each statement can be repeated on a store that already has the roles: it checks first,
// replaces, or sets the same state again.
QStringList serverRoleSql(pg_conn* conn, const QString& schema, const ServerGroups& groups)
{
    const QString users = quotedIdentifier(conn, groups.users);
    const QString admins = quotedIdentifier(conn, groups.administrators);
    const QString path = quotedIdentifier(conn, schema);
    // Mostly written unquoted, so the server folds it to lower case. KV_OWNER quotes it and
    // therefore has to lower it itself.
    const QString e = employees();
    const QString log = tableDef(TableId::GGLog).diskName;
    // An employee can log in only with a number above 0 and below NoUser, both bounds excluded.
    // KV_SYNC_LOGIN and KV_SET_PASSWORD both test this, so change them together.
    const QString number = field(TableId::GGRadnik, GGRAD::SRADNIK.index);
    // The role is named after this column. Changing "Ana" to "Iva" renames role ana to iva if iva
    // is free and ana belongs to no groups but this store's two. Otherwise ana loses those two
    // groups and is dropped only if no membership remains, because another store may still use it;
    // iva is then created, or taken over if it carries the program's comment.
    const QString user = field(TableId::GGRadnik, GGRAD::KORISNIK.index);
    // A blank value takes away the role's login and its password. When users set their own
    // password, KV_SET_PASSWORD swaps the one-time mark here for the server mark; that update
    // fires KV_SYNC_LOGIN, which takes the same advisory lock again, as a session may.
    const QString password = field(TableId::GGRadnik, GGRAD::SIFRA.index);
    // Exactly AdministratorLevel puts the role in the administrators' group, any other level in
    // the users' group. The wanted group is granted before the other is revoked, so lowering an
    // administrator's level moves the role across.
    const QString level = field(TableId::GGRadnik, GGRAD::RAZINAOVLASTI.index);
    // These functions run with their owner's rights, which lets a caller who may not alter roles
    // cause the change through them. The fixed search path makes table and helper names resolve in
    // this schema whatever path the caller has set; pg_temp is named last because temporary tables
    // would otherwise be searched first.
    const QString definer = QStringLiteral("SECURITY DEFINER SET search_path = %1, pg_temp").arg(path);

    QStringList out;
    // The group roles (roles belong to the whole server: made once, kept when they exist).
    for (const QString& g : {groups.users, groups.administrators})
        out << QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN "
                              "CREATE ROLE %2 NOLOGIN; END IF; END $$")
                   .arg(quotedLiteral(conn, g), quotedIdentifier(conn, g));
    out << QStringLiteral("COMMENT ON ROLE %1 IS 'Kalvion: svi korisnici'").arg(users);
    out << QStringLiteral("COMMENT ON ROLE %1 IS 'Kalvion: administratori'").arg(admins);
    // Administrators inherit whatever the users' group is granted, so the grants below give them
    // only what goes beyond that.
    out << QStringLiteral("GRANT %1 TO %2").arg(users, admins);

    out << constantFunction(conn, QStringLiteral("KV_USER_GROUP"), groups.users);
    out << constantFunction(conn, QStringLiteral("KV_ADMIN_GROUP"), groups.administrators);
    // The role of a user name, as roleName() computes it in the program.
    out << QStringLiteral("CREATE OR REPLACE FUNCTION KV_ROLE_NAME(u text) RETURNS text LANGUAGE sql IMMUTABLE "
                          "AS $$ SELECT lower(normalize(rtrim(u), NFC) COLLATE \"und-x-icu\") $$");
    // The owner of the employees table: the schema's owner, who alone may change the schema.
    out << QStringLiteral("CREATE OR REPLACE FUNCTION KV_OWNER() RETURNS oid LANGUAGE sql STABLE AS $$ SELECT "
                          "relowner FROM pg_class WHERE oid = %1::regclass $$")
               .arg(quotedLiteral(conn, path + QLatin1Char('.') + quotedIdentifier(conn, e.toLower())));
    // USAGE asks whether the role holds the other one's rights without SET ROLE. The owner of the
    // employees table therefore counts as an administrator without being in the group.
    out << QStringLiteral("CREATE OR REPLACE FUNCTION KV_IS_ADMIN(r name) RETURNS boolean LANGUAGE sql STABLE "
                          "AS $$ SELECT pg_has_role(r, KV_ADMIN_GROUP(), 'USAGE') OR pg_has_role(r, KV_OWNER(), "
                          "'USAGE') $$");
    // A login role the program made (marked by its comment), never a superuser or the owner.
    out << QStringLiteral(
        "CREATE OR REPLACE FUNCTION KV_OURS(r text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT "
        "EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r AND NOT rolsuper AND oid <> KV_OWNER() AND "
        "shobj_description(oid, 'pg_authid') = 'Kalvion: korisnik') $$");

    // The login role follows the employee: created with the user name, renamed with it, dropped
    // with it; in the group of its level; able to log in only while the employee can.
    out << QStringLiteral(
               "CREATE OR REPLACE FUNCTION KV_SYNC_LOGIN() RETURNS trigger LANGUAGE plpgsql %1 AS $f$\n"
               "DECLARE\n"
               "  old_role text := '';\n"
               "  new_role text := '';\n"
               "  can_login boolean := false;\n"
               "  admin boolean := false;\n"
               "  role_oid oid;\n"
               "  want text;\n"
               "  other text;\n"
               "BEGIN\n"
               "  IF TG_OP <> 'INSERT' THEN old_role := KV_ROLE_NAME(OLD.%2); END IF;\n"
               "  IF TG_OP <> 'DELETE' THEN\n"
               "    new_role := KV_ROLE_NAME(NEW.%2);\n"
               "    can_login := NEW.%3 > 0 AND NEW.%3 < %6 AND rtrim(NEW.%4) <> '';\n"
               "    admin := NEW.%5 = %7;\n"
               "  END IF;\n"
               "  PERFORM pg_advisory_xact_lock(%8);\n"
               "  IF old_role <> '' AND old_role <> new_role AND KV_OURS(old_role) THEN\n"
               "    SELECT oid INTO role_oid FROM pg_roles WHERE rolname = old_role;\n"
               "    IF new_role <> '' AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = new_role)\n"
               "       AND NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid\n"
               "                       WHERE m.member = role_oid AND g.rolname NOT IN (KV_USER_GROUP(), KV_ADMIN_GROUP())) "
               "THEN\n"
               "      EXECUTE format('ALTER ROLE %I RENAME TO %I', old_role, new_role);\n"
               "    ELSE\n"
               "      FOR want IN SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid\n"
               "                  WHERE m.member = role_oid AND g.rolname IN (KV_USER_GROUP(), KV_ADMIN_GROUP()) LOOP\n"
               "        EXECUTE format('REVOKE %I FROM %I', want, old_role);\n"
               "      END LOOP;\n"
               "      IF NOT EXISTS (SELECT 1 FROM pg_auth_members WHERE member = role_oid) THEN\n"
               "        EXECUTE format('DROP ROLE %I', old_role);\n"
               "      END IF;\n"
               "    END IF;\n"
               "  END IF;\n"
               "  IF new_role = '' THEN RETURN NULL; END IF;\n"
               "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = new_role) THEN\n"
               // Roles belong to the whole server: another store (another database) may be
               // creating the same user's role at this moment; then it is the one made there.
               "    BEGIN\n"
               "      EXECUTE format('CREATE ROLE %I NOLOGIN', new_role);\n"
               "      EXECUTE format('COMMENT ON ROLE %I IS %L', new_role, 'Kalvion: korisnik');\n"
               "    EXCEPTION WHEN duplicate_object OR unique_violation THEN\n"
               "      NULL;\n"
               "    END;\n"
               "  END IF;\n"
               "  IF NOT KV_OURS(new_role) THEN\n"
               "    RAISE EXCEPTION 'Na poslužitelju već postoji uloga \"%\".', new_role\n"
               "      USING ERRCODE = '42710', DETAIL = 'Uloga ne pripada Kalvionu; odaberite drugo korisničko ime.';\n"
               "  END IF;\n"
               "  SELECT oid INTO role_oid FROM pg_roles WHERE rolname = new_role;\n"
               "  want := CASE WHEN admin THEN KV_ADMIN_GROUP() ELSE KV_USER_GROUP() END;\n"
               "  other := CASE WHEN admin THEN KV_USER_GROUP() ELSE KV_ADMIN_GROUP() END;\n"
               "  IF NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = role_oid AND g.rolname = want) THEN\n"
               "    EXECUTE format('GRANT %I TO %I', want, new_role);\n"
               "  END IF;\n"
               "  IF EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = role_oid AND g.rolname = other) THEN\n"
               "    EXECUTE format('REVOKE %I FROM %I', other, new_role);\n"
               "  END IF;\n"
               "  IF can_login THEN\n"
               "    EXECUTE format('ALTER ROLE %I LOGIN', new_role);\n"
               "  ELSE\n"
               "    EXECUTE format('ALTER ROLE %I NOLOGIN PASSWORD NULL', new_role);\n"
               "  END IF;\n"
               "  RETURN NULL;\n"
               "END $f$")
               .arg(definer, user, number, password, level)
               .arg(int(NoUser))
               .arg(int(AdministratorLevel))
               .arg(RoleLockKey);
    // After every change, not only of the four columns: a role that went missing (made by
    // another tool, dropped by hand) is made again at the employee's next store.
    out << QStringLiteral("CREATE OR REPLACE TRIGGER %1_KV_LOGIN AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH "
                          "ROW EXECUTE FUNCTION KV_SYNC_LOGIN()")
               .arg(e);

    // An employee who can log in, or an administrator, is deleted only by an administrator.
    out << QStringLiteral(
               "CREATE OR REPLACE FUNCTION KV_GUARD_EMPLOYEE() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN\n"
               "  IF (rtrim(OLD.%1) <> '' OR OLD.%2 = %3) AND NOT KV_IS_ADMIN(current_user) THEN\n"
               "    RAISE EXCEPTION 'Zaposlenika koji ima korisničko ime ili je administrator može obrisati samo "
               "administrator.' USING ERRCODE = '42501';\n"
               "  END IF;\n"
               "  RETURN OLD;\n"
               "END $f$")
               .arg(user, level)
               .arg(int(AdministratorLevel));
    // Users hold DELETE on the whole table, and this trigger narrows it row by row. The guard
    // function runs with the caller's rights, so current_user is the role that issued the delete.
    // Raising the error before the delete also means KV_SYNC_LOGIN never drops the role of a
    // refused row.
    out << QStringLiteral("CREATE OR REPLACE TRIGGER %1_KV_GUARD BEFORE DELETE ON %1 FOR EACH ROW EXECUTE "
                          "FUNCTION KV_GUARD_EMPLOYEE()")
               .arg(e);

    // The activity log is only ever added to; the owner alone may change or remove its records.
    out << QStringLiteral(
        "CREATE OR REPLACE FUNCTION KV_GUARD_LOG() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN\n"
        "  IF NOT pg_has_role(current_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'USAGE') THEN\n"
        "    RAISE EXCEPTION 'Zapisi dnevnika aktivnosti se ne mogu mijenjati ni brisati.' USING ERRCODE = "
        "'42501';\n"
        "  END IF;\n"
        "  IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n"
        "  RETURN NEW;\n"
        "END $f$");
    out << QStringLiteral("CREATE OR REPLACE TRIGGER %1_KV_GUARD BEFORE UPDATE OR DELETE ON %1 FOR EACH ROW "
                          "EXECUTE FUNCTION KV_GUARD_LOG()")
               .arg(log);
    // TRUNCATE does not fire row triggers, so it needs a trigger of its own. The function's return
    // value is ignored for a statement trigger; only the raised error stops the command.
    out << QStringLiteral("CREATE OR REPLACE TRIGGER %1_KV_GUARD_TRUNCATE BEFORE TRUNCATE ON %1 FOR EACH "
                          "STATEMENT EXECUTE FUNCTION KV_GUARD_LOG()")
               .arg(log);

    // A role's password, from a SCRAM verifier: an administrator's for anyone who can log in,
    // a user's for himself (who then no longer has a one-time password).
    out << QStringLiteral(
               "CREATE OR REPLACE FUNCTION KV_SET_PASSWORD(user_name text, verifier text) RETURNS void "
               "LANGUAGE plpgsql %1 AS $f$\n"
               "DECLARE\n"
               "  r text := KV_ROLE_NAME(user_name);\n"
               "  stored text;\n"
               "BEGIN\n"
               "  IF verifier NOT LIKE 'SCRAM-SHA-256$%%' THEN\n"
               "    RAISE EXCEPTION 'Lozinka se predaje samo kao SCRAM.' USING ERRCODE = '22023';\n"
               "  END IF;\n"
               "  IF NOT KV_IS_ADMIN(session_user) AND session_user::text <> r THEN\n"
               "    RAISE EXCEPTION 'Lozinku drugog korisnika može promijeniti samo administrator.' USING ERRCODE "
               "= '42501';\n"
               "  END IF;\n"
               "  SELECT %3 INTO stored FROM %2 WHERE KV_ROLE_NAME(%4) = r AND %5 > 0 AND %5 < %6 AND rtrim(%3) <> "
               "'' LIMIT 1;\n"
               "  IF NOT FOUND OR NOT KV_OURS(r) THEN\n"
               "    RAISE EXCEPTION 'Korisnik \"%\" ne može ući u program.', r USING ERRCODE = '42704';\n"
               "  END IF;\n"
               "  PERFORM pg_advisory_xact_lock(%7);\n"
               "  EXECUTE format('ALTER ROLE %I PASSWORD %L', r, verifier);\n"
               "  IF session_user::text = r AND stored = %8 THEN\n"
               "    UPDATE %2 SET %3 = %9 WHERE KV_ROLE_NAME(%4) = r;\n"
               "  END IF;\n"
               "END $f$")
               .arg(definer, e, password, user, number)
               .arg(int(NoUser))
               .arg(RoleLockKey)
               .arg(quotedLiteral(conn, OneTimePasswordMark), quotedLiteral(conn, ServerPasswordMark));
    // Functions are callable by everyone unless told otherwise.
    for (const QString& f : {QStringLiteral("KV_SET_PASSWORD(text, text)"), QStringLiteral("KV_IS_ADMIN(name)"),
                             QStringLiteral("KV_OURS(text)")}) {
        // The argument types are part of a function's identity, so they must match the definitions
        // above.
        out << QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(f);
        // Users need KV_IS_ADMIN as well, because KV_GUARD_EMPLOYEE calls it with the caller's
        // rights.
        out << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(f, users);
    }

    // The grants, table by table from the dictionary: the registers to every user; the
    // employees' credentials and levels to the administrators; the log to be added to by every
    // user (who reads only its numbers and chain, to continue it) and read by administrators.
    out << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(path, users);
    for (const TableDef* t : allTables()) {
        const QString name = t->diskName;
        // Starting from nothing keeps a right from an earlier run from surviving a change of the
        // rules. Revoking on the table also removes the column grants made below.
        out << QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2, %3").arg(name, users, admins);
        if (t->id == TableId::GGLog) {
            out << QStringLiteral("GRANT INSERT ON %1 TO %2").arg(name, users);
            // With column grants, a user's query that names any other column of the log, or uses
            // SELECT *, is refused.
            out << QStringLiteral("GRANT SELECT (%1, %2, %3) ON %4 TO %5")
                       .arg(QLatin1String(IdColumn), field(TableId::GGLog, GGLOG::BROJLOG.index),
                            QStringLiteral("KV_CHAIN"), name, users);
            out << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(name, admins);
            continue;
        }
        const QList<int> insertOnly = administratorInsertFields(*t);
        const QList<int> updateOnly = administratorUpdateFields(*t);
        // Both lists are empty for every table except the employees, so the other tables end here
        // with full access for users.
        if (insertOnly.isEmpty() && updateOnly.isEmpty()) {
            out << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(name, users);
            continue;
        }
        // DELETE cannot be limited to columns; the guard trigger decides which rows may go.
        out << QStringLiteral("GRANT SELECT, DELETE ON %1 TO %2").arg(name, users);
        // Users must not also get INSERT or UPDATE on the whole table: a table grant covers every
        // column, and revoking single columns would not take it back.
        out << QStringLiteral("GRANT INSERT (%1) ON %2 TO %3").arg(columnsExcept(*t, insertOnly, true), name, users);
        out << QStringLiteral("GRANT UPDATE (%1) ON %2 TO %3").arg(columnsExcept(*t, updateOnly, true), name, users);
        // Reading and deleting come through membership in the users' group; this adds the columns
        // withheld above.
        out << QStringLiteral("GRANT INSERT, UPDATE ON %1 TO %2").arg(name, admins);
    }
    return out;
}

// The verifier is computed on this side, so the password itself need not be sent in SQL.
// KV_SET_PASSWORD accepts only text beginning with "SCRAM-SHA-256$", so the empty result of a
// failure is refused there. Naming the method spares libpq from asking the server for its setting.
QByteArray scramVerifier(pg_conn* conn, const QString& role, const QString& password)
{
    QByteArray p = password.toUtf8();
    QByteArray r = role.toUtf8();
    char* v = PQencryptPasswordConn(conn, p.constData(), r.constData(), "scram-sha-256");
    // Wipes this UTF-8 copy before the failure check, so it is cleared on both ways out.
    // sodium_memzero is used because a plain memset of memory not read again may be optimised
    // away.
    sodium_memzero(p.data(), std::size_t(p.size()));
    if (!v)
        return {};
    const QByteArray out(v);
    PQfreemem(v);
    return out;
}

} // namespace kalvion::store

// kalvion-admin on a server store: the users' login roles (see data/store/pg_roles.h).
#pragma once

#include <QString>
#include <QStringList>

namespace kalvion {
class DataContext;
class MessageService;
} // namespace kalvion

namespace kalvion::admin {

// Whether the context's connection is the schema's owner's (who alone sets others' passwords
// and creates roles). False with `error` set when it cannot be told.
bool ownerConnection(DataContext& context, bool& owner, QString& error);
// The message for a user's own connection where the owner's is needed.
QString ownerNeededText(const QString& command);

// After copy-to: every employee who can log in gets a one-time password, printed once into
// `lines` (or none with `generate` false: the owner sets each with reset-password). The user
// must replace it at the first login. One transaction.
bool setOneTimePasswords(MessageService& service, const QString& connection, bool generate, QStringList& lines,
                         QString& error);

// "uloga ana (grupa kalvion_korisnik)" or why there is none, for `kalvion-admin users`.
QString roleDescription(DataContext& context, const QString& userName);

// A random one-time password of letters and digits that are not mistaken for one another.
QString oneTimePassword();

} // namespace kalvion::admin

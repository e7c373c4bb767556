// The commands of kalvion-admin, on the data folder's kalvion.db. Whoever can write the data
// folder is trusted with it: the tool asks for no login. Every change goes through the data
// layer, so its rules (an administrator who can log in is kept) hold here too.
#pragma once

#include "data/store/location.h"

#include <QString>
#include <QStringList>

namespace kalvion {
class MessageService;
}

namespace kalvion::admin {

// The lines of `kalvion-admin users`: the employees who can log in (number, user name, access
// level, name), then those who have a user name but cannot log in, and why. False, with `error`
// set, when the data cannot be read.
bool listUsers(MessageService& service, const store::Location& location, QStringList& lines, QString& error);

// Why a new password cannot be used (empty when it can).
QString passwordProblem(const QString& typed);

// Sets the password of the employee with this user name (letter case ignored, as the key does).
// False, with `error` set, when there is no such employee or the store refused (the data
// layer's message has then been shown as well). `note` tells when the employee still cannot
// log in with the new password (a number outside 1 .. 98999). The activity log records, in the
// same transaction, `account` (the operating system's user who ran the tool) and whose password
// it set.
bool resetPassword(MessageService& service, const store::Location& location, const QString& user,
                   const QString& typed, const QString& account, QString& error, QString& note);

} // namespace kalvion::admin

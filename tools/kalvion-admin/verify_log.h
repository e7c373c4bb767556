// kalvion-admin verify-log: checks the activity log's chain and names the first broken record.
#pragma once

#include "data/store/location.h"

#include <QString>
#include <QStringList>

namespace kalvion {
class MessageService;
}

namespace kalvion::admin {

enum class LogCheck { Holds, Broken, Unreadable };

// The lines to print and the verdict.
LogCheck verifyLog(MessageService& service, const store::Location& location, QStringList& lines);

} // namespace kalvion::admin

// kalvion-admin backup [FILE] and restore FILE.
#pragma once

#include "data/store/location.h"

#include <QString>
#include <QStringList>

namespace kalvion {
class MessageService;
}

namespace kalvion::admin {

// A verified copy of the data into FILE, or (without FILE) into the copies folder `kopije/`
// beside the data, followed by the rotation there. `lines` tell where it went.
bool backupData(MessageService& service, const store::Location& location, const QString& target,
                QStringList& lines, QString& error);

// Puts the copy FILE in the place of the data; refused while any program has the data open.
// The restore is written into the restored data's activity log, with the head it rewound from.
bool restoreData(MessageService& service, const QString& databaseFile, const QString& copy, QStringList& lines,
                 QString& error);

} // namespace kalvion::admin

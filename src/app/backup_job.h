// Backups from the program: "Sigurnosna kopija" in the menu "Postavke" and the automatic copy
// at the first start of each day. The copy runs on a worker thread with a data context of its
// own, so the frame stays usable; its outcome is shown in a "Kontrola rada" box.
#pragma once

#include "data/store/location.h"

#include <QObject>
#include <QString>

namespace kalvion {
class MessageService;
}

namespace kalvion::app {

class BackupJob : public QObject
{
    Q_OBJECT
public:
    // `quietWhenDone`: an automatic copy says nothing when it succeeds, only when it fails.
    BackupJob(MessageService& service, const store::Location& location, bool quietWhenDone,
              QObject* parent = nullptr);

    // Starts the copy; false when one is running already.
    bool start();
    bool isRunning() const { return m_running; }

signals:
    void finished(bool ok);

private:
    MessageService& m_service;
    store::Location m_location;
    bool m_quiet;
    bool m_running = false;
};

// Starts the day's automatic copy of the embedded file when none was taken today; the job
// deletes itself. The server's store is copied by the server's own tools.
void startDailyBackup(MessageService& service, const store::Location& location, QObject* parent);

} // namespace kalvion::app

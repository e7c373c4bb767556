// Password hashing and verification away from the GUI thread: both are slow on purpose, and a
// window must stay responsive (repainted, movable) while they run. The result comes back as a
// signal on the job's own thread.
#pragma once

#include <QObject>
#include <QString>

class QThread;

namespace kalvion::app {

class PasswordJob : public QObject
{
    Q_OBJECT
public:
    explicit PasswordJob(QObject* parent = nullptr);
    // Waits for a job that is still running.
    ~PasswordJob() override;

    bool busy() const { return m_thread != nullptr; }

    // One job at a time; false (and nothing started) while another is running.
    bool verify(const QString& typed, const QString& stored); // then verified()
    // As long as verify(), always verified(false): the refusal of a user who does not exist.
    bool verifyNobody(const QString& typed);
    bool hash(const QString& typed);                           // then hashed()
    // Logs in to the server of `conninfo` as `role` with `typed` and leaves again: the server
    // checks the password. Then serverChecked().
    bool checkServer(const QString& conninfo, const QString& role, const QString& typed);

    enum class ServerAnswer { Admitted, Refused, Unreachable };

signals:
    void verified(bool match);
    // ok false when hashing failed; stored is then empty and must not be kept.
    void hashed(bool ok, const QString& stored);
    // `detail`: the server's own text when it could not be reached.
    void serverChecked(kalvion::app::PasswordJob::ServerAnswer answer, const QString& detail);

private:
    template <typename Work, typename Done>
    bool start(Work work, Done done);

    QThread* m_thread = nullptr;
};

} // namespace kalvion::app

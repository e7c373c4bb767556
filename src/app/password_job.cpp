/*
 * Runs one piece of slow password work at a time on a worker thread and reports the result by
 * signal. Each public call gives start() two closures: the first runs on the worker and uses only
 * captured values, the second runs on this object's thread and emits.
 */
#include "password_job.h"

#include "data/store/pg_connection.h"
#include "data/store/server_session.h"
#include "data/values/password.h"

#include <QThread>
#include <memory>
#include <optional>

namespace kalvion::app {

PasswordJob::PasswordJob(QObject* parent) : QObject(parent) {}

PasswordJob::~PasswordJob()
{
    // Destroying a QThread that still runs aborts the program, so the destructor blocks until the
    // work ends.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

template <typename Work, typename Done>
bool PasswordJob::start(Work work, Done done)
{
    if (m_thread)
        return false;
    using Result = decltype(work());
    // Owned by both closures, so it lives until the later one is gone. It is read only after the
    // worker has finished, hence no lock.
    auto result = std::make_shared<std::optional<Result>>();
    QThread* thread = QThread::create([work = std::move(work), result]() mutable { result->emplace(work()); });
    m_thread = thread;
    // Queued to this object's thread; dropped with the connection if the job goes first.
    connect(thread, &QThread::finished, this, [this, thread, result, done = std::move(done)] {
        // Cleared before done() emits, so a slot on the signal finds busy() false and can start
        // the next job.
        if (m_thread == thread)
            m_thread = nullptr;
        thread->deleteLater();
        if (result->has_value())
            done(**result);
    });
    thread->start();
    return true;
}

bool PasswordJob::verify(const QString& typed, const QString& stored)
{
    return start([typed, stored] { return password::verify(typed, stored); },
                 [this](bool match) { emit verified(match); });
}

bool PasswordJob::verifyNobody(const QString& typed)
{
    return start([typed] { return password::verifyAgainstNobody(typed); },
                 [this](bool match) { emit verified(match); });
}

bool PasswordJob::hash(const QString& typed)
{
    return start([typed] { return password::tryHash(typed); },
                 [this](const std::optional<QString>& stored) {
                     emit hashed(stored.has_value(), stored.value_or(QString()));
                 });
}

bool PasswordJob::checkServer(const QString& conninfo, const QString& role, const QString& typed)
{
    // ServerLogin takes a plain pointer to the secret, so the closure shares ownership to keep it
    // alive while the worker connects.
    auto password = std::make_shared<store::SecretText>(typed);
    using Answer = std::pair<ServerAnswer, QString>;
    return start(
        [conninfo, role, password]() -> Answer {
            store::ServerProblem problem = store::ServerProblem::None;
            store::StoreError error;
            const store::ServerLogin login{role, password.get()};
            if (store::PgConnection::open(conninfo, problem, error, &login))
                return {ServerAnswer::Admitted, {}};
            // Only a password problem counts as a refusal; whatever else fails is reported as
            // Unreachable, with the error text.
            if (problem == store::ServerProblem::Password)
                return {ServerAnswer::Refused, {}};
            return {ServerAnswer::Unreachable, error.text};
        },
        [this](const Answer& answer) { emit serverChecked(answer.first, answer.second); });
}

} // namespace kalvion::app

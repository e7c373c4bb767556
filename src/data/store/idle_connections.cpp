/*
 * Keeps a few open connections of the GUI thread for reuse, with a count of the live connections
 * per file. A closing context calls connectionClosed() first and then putAside(), which accepts
 * the connection only while another one is still counted on that file. takeAside() hands it out
 * again if the rights and the file's mark still match. The shared state has no lock, because every
 * entry point turns away other threads.
 */
#include "idle_connections.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QThread>

#include <vector>

namespace kalvion::store {

namespace {

constexpr std::size_t MaxKept = 2;

// What tells one state of a file from another without reading it.
struct FileMark
{
    // A missing file keeps size -1, so its mark differs from that of any existing file.
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;
    QDateTime born;
    bool operator==(const FileMark&) const = default;
};

FileMark markOf(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified(), info.metadataChangeTime(), info.birthTime()};
}

struct Kept
{
    IdleConnection idle;
    FileMark mark;
};

std::vector<Kept>& kept()
{
    static std::vector<Kept> k;
    return k;
}

void closeKept(Kept& k)
{
    // The store's connection goes before the Qt connection it was put aside with.
    k.idle.connection.reset();
    {
        // The inner block destroys this QSqlDatabase copy before removeDatabase(), which must not
        // run while a copy is still in use. Passing false keeps the lookup from opening the
        // connection.
        QSqlDatabase db = QSqlDatabase::database(k.idle.qtName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(k.idle.qtName);
}

void closeAll()
{
    for (Kept& k : kept())
        closeKept(k);
    kept().clear();
}

QHash<QString, int>& liveCounts()
{
    static QHash<QString, int> c;
    return c;
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void connectionOpened(const QString& file)
{
    if (onGuiThread())
        ++liveCounts()[file];
}

void connectionClosed(const QString& file)
{
    if (!onGuiThread())
        return;
    auto live = liveCounts().find(file);
    if (live == liveCounts().end())
        return;
    // With two contexts on the file, the first close leaves 1 and returns; the second reaches 0
    // and closes the kept connections too.
    if (--*live > 0)
        return;
    liveCounts().erase(live);
    std::vector<Kept>& k = kept();
    for (auto it = k.begin(); it != k.end();) {
        if (it->idle.file == file) {
            closeKept(*it);
            it = k.erase(it);
        } else {
            ++it;
        }
    }
}

bool putAside(IdleConnection& idle)
{
    if (!onGuiThread() || !idle.connection || idle.qtName.isEmpty() || !liveCounts().contains(idle.file))
        return false;
    const FileMark mark = markOf(idle.file);
    if (mark.size < 0)
        return false;
    // The static initializer registers closeAll() once, at the first connection kept, so that kept
    // connections are closed when the application object is destroyed.
    static const bool closedAtExit = [] {
        qAddPostRoutine(closeAll);
        return true;
    }();
    Q_UNUSED(closedAtExit);
    std::vector<Kept>& k = kept();
    // The oldest entry stands at the front and makes room for the new one.
    if (k.size() >= MaxKept) {
        closeKept(k.front());
        k.erase(k.begin());
    }
    // The caller's object is moved from only here; after a false return it still owns its
    // connection.
    k.push_back({std::move(idle), mark});
    return true;
}

std::optional<IdleConnection> takeAside(const QString& file, bool readOnly, bool unchanging)
{
    if (!onGuiThread())
        return std::nullopt;
    std::vector<Kept>& k = kept();
    for (auto it = k.begin(); it != k.end(); ++it) {
        if (it->idle.file != file || it->idle.readOnly != readOnly || it->idle.unchanging != unchanging)
            continue;
        if (!(it->mark == markOf(file))) {
            // The file is no longer what this connection was opened on.
            closeKept(*it);
            k.erase(it);
            return std::nullopt;
        }
        IdleConnection out = std::move(it->idle);
        k.erase(it);
        return out;
    }
    return std::nullopt;
}

} // namespace kalvion::store

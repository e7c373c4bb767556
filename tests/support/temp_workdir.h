// Runs a test in a fresh temporary working directory, where kalvion.db and NIVASK.INI live.
#pragma once

#include <QDir>
#include <QTemporaryDir>

namespace kalvion::test {

class TempWorkdir
{
public:
    TempWorkdir() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    virtual ~TempWorkdir() { QDir::setCurrent(m_previous); }
    TempWorkdir(const TempWorkdir&) = delete;
    TempWorkdir& operator=(const TempWorkdir&) = delete;
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

} // namespace kalvion::test

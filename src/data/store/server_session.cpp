/*
 * Keeps one role and its password for the whole process in libsodium's guarded memory. begin
 * stores the password and closes its memory to all access, copyPassword opens it just long enough
 * to fill a SecretText, and end frees it. The mutex covers role, pointer and size, so that they
 * change together.
 */
#include "server_session.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstring>
#include <sodium.h>

namespace kalvion::store {

namespace {

QMutex lock;
QString currentRole;
char* stored = nullptr; // sodium_malloc'd, no access while not in use
std::size_t storedSize = 0;

bool ready()
{
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Copies `size` bytes into new locked memory with a terminating NUL.
char* lockedCopy(const char* bytes, std::size_t size)
{
    if (!ready())
        return nullptr;
    char* p = static_cast<char*>(sodium_malloc(size + 1));
    if (!p)
        return nullptr;
    std::memcpy(p, bytes, size);
    p[size] = '\0';
    return p;
}

QByteArray trimmedUtf8(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n).toUtf8();
}

} // namespace

SecretText::SecretText(const QString& text)
{
    QByteArray bytes = trimmedUtf8(text);
    m_data = lockedCopy(bytes.constData(), std::size_t(bytes.size()));
    m_size = m_data ? std::size_t(bytes.size()) : 0;
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
}

void SecretText::assign(const char* bytes, std::size_t size)
{
    // The old text goes first, so `bytes` must not point into this object's own data.
    if (m_data)
        sodium_free(m_data);
    m_data = lockedCopy(bytes, size);
    m_size = m_data ? size : 0;
}

SecretText::~SecretText()
{
    if (m_data)
        sodium_free(m_data); // wipes the memory before it is released
}

namespace session {

void begin(const QString& role, const QString& password)
{
    QByteArray bytes = trimmedUtf8(password);
    char* copy = lockedCopy(bytes.constData(), std::size_t(bytes.size()));
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    if (copy)
        sodium_mprotect_noaccess(copy);
    QMutexLocker guard(&lock);
    if (stored)
        sodium_free(stored);
    // When no locked memory could be had, copy is null: the previous session still ends, and
    // active() turns false.
    stored = copy;
    storedSize = copy ? std::size_t(bytes.size()) : 0;
    currentRole = copy ? role : QString();
}

void end()
{
    QMutexLocker guard(&lock);
    if (stored)
        sodium_free(stored);
    stored = nullptr;
    storedSize = 0;
    currentRole.clear();
}

bool active()
{
    QMutexLocker guard(&lock);
    // Tests the pointer, not the size: a session with an empty password is active too.
    return stored != nullptr;
}

QString role()
{
    QMutexLocker guard(&lock);
    return currentRole;
}

void copyPassword(SecretText& out)
{
    QMutexLocker guard(&lock);
    if (!stored) {
        out.assign("", 0);
        return;
    }
    // Opening, copying and closing stay under one lock; otherwise a second thread could close the
    // memory in the middle of this copy and crash it.
    sodium_mprotect_readonly(stored);
    out.assign(stored, storedSize);
    sodium_mprotect_noaccess(stored);
}

} // namespace session

} // namespace kalvion::store

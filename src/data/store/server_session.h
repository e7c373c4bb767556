// The logged-in user's credentials for the server, for the program's session. Every window and
// document has a connection of its own, and a lost connection is opened again, each as the
// user's own role: so the password is needed for as long as the user works, and no longer. It
// is kept only here, in memory that is locked (never swapped to disk) and unreadable except
// while a connection is being opened, and wiped when the session ends (the program closes, or
// the login fails). It is never written, logged or shown. libpq keeps its own copy inside each
// open connection, as every libpq client does.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace kalvion::store {

// A password in locked memory, wiped when it goes.
class SecretText
{
public:
    SecretText() = default;
    explicit SecretText(const QString& text);
    ~SecretText();
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    bool isEmpty() const { return m_size == 0; }
    const char* data() const { return m_data ? m_data : ""; } // NUL-terminated UTF-8
    // Replaces the text with a copy of `size` bytes.
    void assign(const char* bytes, std::size_t size);

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

namespace session {

// Starts the session of `role` with `password` (trailing spaces do not count); replaces any.
void begin(const QString& role, const QString& password);
// Ends it: the password is wiped.
void end();
bool active();
QString role();
// A copy of the password for one connection attempt (wiped when the copy goes).
void copyPassword(SecretText& out);

} // namespace session

} // namespace kalvion::store

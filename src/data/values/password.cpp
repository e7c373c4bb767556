#include "password.h"

#include "text.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <sodium.h>

namespace kalvion::password {

namespace {

bool ready()
{
    // sodium_init() is safe to call from several threads; a static makes it run once.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The typed password as UTF-8, without trailing spaces; wiped when it goes out of scope.
class Secret
{
public:
    explicit Secret(const QString& typed)
    {
        QString t = text::rtrim(typed);
        m_bytes = t.toUtf8();
        std::fill(t.begin(), t.end(), QChar(u'\0'));
    }
    ~Secret() { sodium_memzero(m_bytes.data(), std::size_t(m_bytes.size())); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    bool isEmpty() const { return m_bytes.isEmpty(); }
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// A stored form with the parameters of hash() and a random salt and hash, which no password
// matches in practice. Made once, without hashing: verifying against it costs what verifying
// against a real stored form costs.
QByteArray nobodysHash()
{
    static const QByteArray stored = [] {
        if (!ready())
            return QByteArray();
        unsigned char salt[crypto_pwhash_SALTBYTES];
        unsigned char digest[32];
        randombytes_buf(salt, sizeof salt);
        randombytes_buf(digest, sizeof digest);
        const auto encode = [](const unsigned char* bytes, std::size_t size) {
            QByteArray out(qsizetype(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)), '\0');
            sodium_bin2base64(out.data(), std::size_t(out.size()), bytes, size,
                              sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
            out.truncate(qsizetype(std::strlen(out.constData())));
            return out;
        };
        return QByteArray(crypto_pwhash_argon2id_STRPREFIX) + "v=19$m=" +
               QByteArray::number(qulonglong(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)) +
               ",t=" + QByteArray::number(qulonglong(crypto_pwhash_OPSLIMIT_INTERACTIVE)) + ",p=1$" +
               encode(salt, sizeof salt) + "$" + encode(digest, sizeof digest);
    }();
    return stored;
}

} // namespace

std::optional<QString> tryHash(const QString& typed)
{
    const Secret secret(typed);
    if (secret.isEmpty())
        return QString();
    if (!ready())
        return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

QString hash(const QString& typed)
{
    return tryHash(typed).value_or(QString());
}

bool verify(const QString& typed, const QString& stored)
{
    const QByteArray s = text::rtrim(stored).toLatin1();
    if (s.isEmpty() || s.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    const Secret secret(typed);
    if (secret.isEmpty() || !ready())
        return false;
    return crypto_pwhash_str_verify(s.constData(), secret.data(), secret.size()) == 0;
}

bool verifyAgainstNobody(const QString& typed)
{
    const QByteArray stored = nobodysHash();
    const Secret secret(typed);
    // The answer is thrown away; the time it took is the point.
    const bool matched =
        !stored.isEmpty() && crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
    Q_UNUSED(matched);
    return false;
}

QString problem(const QString& typed)
{
    const QString password = text::rtrim(typed);
    if (password.isEmpty())
        return QStringLiteral("Lozinka nije upisana.");
    if (password.size() > MaximumLength)
        return QStringLiteral(
                   "Lozinka može imati najviše %1 znakova (toliko prima prozor za ulazak u program).")
            .arg(MaximumLength);
    if (password == NoPasswordText)
        return QStringLiteral("\"%1\" u programu znači da lozinke nema; odaberite drugu lozinku.")
            .arg(NoPasswordText);
    return {};
}

} // namespace kalvion::password

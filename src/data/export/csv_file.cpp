/*
 * Builds CSV text in layers and streams it to a private file: a field is quoted, a row joins its
 * fields, and CsvFile encodes rows as UTF-8. Callers apply guardedText() themselves before
 * writeRow(). After open(), the first failed write sticks in m_ok, so later rows are skipped and
 * close() discards the file.
 */
#include "csv_file.h"

namespace kalvion::exporting {

namespace {

bool allDigits(const QString& text)
{
    // The empty check is needed because all_of is true for an empty range; an empty cell must stay
    // empty.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

} // namespace

QString guardedText(const QString& text)
{
    static const QString starters = QStringLiteral("=+-@\t\r'");
    // "00123" becomes "'00123" and "'x" becomes "''x", while "12a" passes unchanged.
    if ((!text.isEmpty() && starters.contains(text.front())) || allDigits(text))
        return QLatin1Char('\'') + text;
    return text;
}

QString unguardedText(const QString& cell)
{
    return cell.startsWith(QLatin1Char('\'')) ? cell.mid(1) : cell;
}

QString csvField(const QString& value)
{
    const bool quoted = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
                        value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    if (!quoted)
        return value;
    QString v = value;
    // Inner quotes are doubled before the outer pair is added: a"b;c becomes "a""b;c".
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString csvRow(const QStringList& fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& f : fields)
        written.append(csvField(f));
    return written.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

bool CsvFile::open(const QString& path)
{
    m_writer = std::make_unique<PrivateFileWriter>(path);
    m_ok = m_writer->open() && m_writer->device()->write("\xEF\xBB\xBF") == 3;
    if (!m_ok)
        m_error = m_writer->error();
    return m_ok;
}

bool CsvFile::writeRow(const QStringList& fields)
{
    const QByteArray bytes = csvRow(fields).toUtf8();
    // A short write counts as failure too. Testing m_ok first keeps the first error.
    if (m_ok && m_writer->device()->write(bytes) != bytes.size()) {
        m_ok = false;
        m_error = m_writer->writeFailure();
    }
    return m_ok;
}

bool CsvFile::close()
{
    if (!m_writer)
        return false;
    if (!m_ok) {
        if (m_error.isEmpty())
            m_error = m_writer->error();
        m_writer->discard();
        return false;
    }
    // Complete under its name even when the folder's sync failed.
    m_ok = m_writer->commit() || m_writer->committed();
    if (!m_ok)
        m_error = m_writer->error();
    return m_ok;
}

QString CsvFile::error() const
{
    return m_error;
}

} // namespace kalvion::exporting

#include "csv_file.h"

#include "../private_files.h"

namespace kalvion::exporting {

QString csvField(const QString& value)
{
    const bool quoted = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
                        value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    if (!quoted)
        return value;
    QString v = value;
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
    m_file.setFileName(path);
    if (!ensurePrivateFile(path) || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_ok = m_file.write("\xEF\xBB\xBF") == 3;
    return m_ok;
}

bool CsvFile::writeRow(const QStringList& fields)
{
    const QByteArray bytes = csvRow(fields).toUtf8();
    m_ok = m_ok && m_file.write(bytes) == bytes.size();
    return m_ok;
}

bool CsvFile::close()
{
    m_ok = m_ok && m_file.flush();
    m_file.close();
    return m_ok && m_file.error() == QFileDevice::NoError;
}

} // namespace kalvion::exporting

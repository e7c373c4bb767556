/*
 * Reduces an icon name to a resource path and loads the picture, SVG before PNG.
 */
#include "icons.h"

#include <QFile>

namespace kalvion {

QIcon iconByName(const QString& name)
{
    QString base = name.trimmed();
    if (base.startsWith(QLatin1Char('~')))
        base.remove(0, 1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    // A dot in first place doesn't count: cutting there would leave no name.
    if (dot > 0)
        base.truncate(dot);
    base = base.toLower();
    if (base.isEmpty())
        return {};
    for (const char* ext : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/icons/") + base + QLatin1String(ext);
        if (QFile::exists(path))
            return QIcon(path);
    }
    return {};
}

} // namespace kalvion

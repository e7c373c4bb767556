/*
 * Tries Qt's own folder first, then the one beside the program, and stops at the first translation
 * that loads and installs.
 */
#include "qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace kalvion {

bool installQtTranslation(QCoreApplication& application)
{
    const QStringList folders{
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    for (const QString& folder : folders) {
        // Owned by the application, because an installed translator must outlive this call; one
        // that fails is deleted before the next folder.
        auto* translator = new QTranslator(&application);
        if (translator->load(QtTranslationName, folder) && QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    qWarning("Qt's Croatian texts (%s) were not found; Qt's own texts stay in English.", qPrintable(QtTranslationName));
    return false;
}

} // namespace kalvion

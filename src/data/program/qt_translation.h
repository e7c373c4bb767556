// Qt's own texts in Croatian: the standard buttons (Yes, No, OK), the entries' context menu, the
// print and file dialogs, the command line's messages. Every program installs the translation at
// its start.
#pragma once

#include <QString>

class QCoreApplication;

namespace kalvion {

inline const QString QtTranslationName = QStringLiteral("qtbase_hr");

// Loads qtbase_hr from Qt's translations folder (or a "translations" folder beside the program)
// and installs it on the application; false, with Qt's English texts left, when it is missing.
bool installQtTranslation(QCoreApplication& application);

} // namespace kalvion

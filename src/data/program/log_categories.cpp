#include "log_categories.h"

namespace kalvion {

// Warnings and above; the program writes no debug output to them.
Q_LOGGING_CATEGORY(logStore, "kalvion.store", QtWarningMsg)
Q_LOGGING_CATEGORY(logWindows, "kalvion.windows", QtWarningMsg)
Q_LOGGING_CATEGORY(logDocuments, "kalvion.documents", QtWarningMsg)
Q_LOGGING_CATEGORY(logPrinting, "kalvion.printing", QtWarningMsg)

} // namespace kalvion

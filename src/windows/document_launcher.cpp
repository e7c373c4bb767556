/*
 * Holds the program-wide launcher pointer in an atomic, so setting and reading need no lock.
 */
#include "document_launcher.h"

#include <atomic>

namespace kalvion {

namespace {
std::atomic<DocumentLauncher*> g_launcher{nullptr};
}

void setDocumentLauncher(DocumentLauncher* launcher)
{
    g_launcher.store(launcher);
}

DocumentLauncher* documentLauncher()
{
    return g_launcher.load();
}

} // namespace kalvion

// kalvion-admin import --format csv|json [--register NAME] [--dry-run] [--encoding ENC]
//                      [--ignore-unknown] PATH
#pragma once

#include "data/import/register_import.h"
#include "data/store/location.h"

#include <QString>
#include <QStringList>

namespace kalvion {
class MessageService;
}

namespace kalvion::console {
class CommandLine;
}

namespace kalvion::admin {

struct ImportRequest
{
    importing::ImportOptions options;
    QString path; // a file, or a folder of files named as export names them
};

// The path and the options of "import"; `error` is set when they are not usable.
ImportRequest parseImportArguments(const console::CommandLine& line, QString& error);

// Checks (and unless a dry run, stores) the import; `lines` tell what was done, `error` every bad
// cell when nothing was stored.
bool importData(MessageService& service, const store::Location& location, const ImportRequest& request,
                QStringList& lines, QString& error);

} // namespace kalvion::admin

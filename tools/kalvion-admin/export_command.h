// kalvion-admin export --format csv|json [--register NAME] FOLDER
#pragma once

#include "data/store/location.h"

#include "data/export/register_export.h"

#include <QString>
#include <QStringList>

namespace kalvion {
class MessageService;
}

namespace kalvion::console {
class CommandLine;
}

namespace kalvion::admin {

struct ExportRequest
{
    exporting::Format format = exporting::Format::Csv;
    QString only; // one register, or empty for all
    QString folder;
};

// The folder and the options of "export"; `error` is set when they are not usable.
ExportRequest parseExportArguments(const console::CommandLine& line, QString& error);

bool exportData(MessageService& service, const store::Location& location, const ExportRequest& request,
                QStringList& lines, QString& error);

} // namespace kalvion::admin

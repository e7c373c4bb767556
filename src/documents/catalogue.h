// Every document the program can print, registered under its procedure name. The program and
// kalvion-print both register them through this one list.
#pragma once

namespace kalvion {

class DocumentRegistry;

void registerAllDocuments(DocumentRegistry& registry);

} // namespace kalvion

// What kalvion-print does before it runs a document: the documents it knows, the data folder's
// check, and the program-wide values the frame sets when the program starts.
#pragma once

#include "options.h"

#include "data/store/location.h"

#include <QString>

namespace kalvion {
class MessageService;
}

namespace kalvion::print {

// Registers every document of the program with the document registry.
void registerDocuments();

// Opens the data folder's kalvion.db (which must exist), reads the first organisation record
// into AKTIVNINAZIV, AKTIVNIOIB and AKTIVNIADRESA, and sets ODDATUM and DODATUM to the current
// year (or to --od / --do). The organisation's name, for the organisation documents, goes to
// `firstOrganisation`. False, with `error` set, when the data cannot be read.
bool loadProgramValues(MessageService& service, const store::Location& location, const Options& options,
                       QString& firstOrganisation, QString& error);

} // namespace kalvion::print

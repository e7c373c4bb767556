// Which window lets the user in while the frame opens. The first run hands administrator
// rights to whoever starts the program, so it opens only on a store that every read confirmed
// to be new: no complete organisation record (name and OIB) and nobody who can log in. An
// organisation that is set up but has nobody who can log in gets the login: the office is
// locked out and recovers with kalvion-admin, not through the first run.
#pragma once

#include "frame.h"

#include <optional>

namespace kalvion {
class DataContext;
class Record;
} // namespace kalvion

namespace kalvion::app {

// What the gate is decided on.
struct GateFacts
{
    bool organisationComplete = false; // the first organisation record has a name and an OIB
    qint64 users = 0;                  // employees who can log in
};
Gate gateFor(const GateFacts& facts);

// Reads the facts (the organisation record is the one the frame read, nullptr when the table is
// empty) and decides. Nothing when the employees could not be read: the data layer's message has
// been shown and the program must end.
std::optional<Gate> chooseGate(DataContext& context, const Record* organisation);

} // namespace kalvion::app

// The name a user knows a table by: the register's name in the frame's toolbar ("Incidenti",
// "Procesi obrade"), or for the steps, which live inside the process form, "Koraci procesa".
// Messages that speak of another table to the user name it so; the table's label ("GGIncident")
// is for the data layer's own messages about files.
#pragma once

#include "types.h"

#include <QString>

namespace kalvion {

QString registerName(TableId table);

} // namespace kalvion

// The name a user knows a table by: the register's name in the frame's toolbar ("Incidenti",
// "Procesi obrade"), or for records kept inside another form, that form's: the steps are
// "Koraci procesa", an impact assessment's risks "Procjene učinka".
// Messages that speak of another table to the user name it so; the table's label ("GGIncident")
// is for the data layer's own messages about files.
#pragma once

#include "types.h"

#include <QString>

namespace kalvion {

QString registerName(TableId table);

} // namespace kalvion

#pragma once
// The SQL batch buffer: writers collect their statements here, one per line,
// each ending " ;", before an execute of a data module sends them.
#include <QString>

void sg_ClearSQL();
// Appends Statement + " ;" as one line; Mode "NEW" (any letter case) empties
// the buffer first. Always True.
bool sg_AddSQL(const QString &Statement, const QString &Mode);

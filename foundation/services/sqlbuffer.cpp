/*
 * Collects statements in the shared SQLBuffer1, which is created on the first add. Clearing before
 * that first add does nothing.
 */
#include "foundation/services/sqlbuffer.h"
#include "foundation/state/globals.h"

void sg_ClearSQL() {
    if (SQLBuffer1)
        SQLBuffer1->Clear();
}

bool sg_AddSQL(const QString &Statement, const QString &Mode) {
    if (!SQLBuffer1)
        SQLBuffer1 = std::make_unique<TLineStore>();
    if (Mode.toUpper() == QLatin1String("NEW"))
        SQLBuffer1->Clear();
    SQLBuffer1->Add(Statement + QStringLiteral(" ;"));
    return true;
}

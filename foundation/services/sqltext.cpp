/*
 * Builds an SQL text literal by doubling each single quote inside the value.
 */
#include "foundation/services/sqltext.h"

QString sg_QuotedStr(const QString &Value) {
    QString quoted = Value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

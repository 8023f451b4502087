#pragma once
// Building SQL text. Every value written into a statement as a literal goes
// through sg_QuotedStr.
#include <QString>

// The value as an SQL text literal: in single quotes, each single quote
// inside doubled. "O'Neil" gives 'O''Neil'.
QString sg_QuotedStr(const QString &Value);

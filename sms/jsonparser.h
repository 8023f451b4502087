#pragma once
// The member lookup of the gateway replies (unit SysJSONParser).
#include <QString>

// The text of the first member called Name (exact letter case) of the JSON
// object in JSONText: a string's content, a number as written, "True" or
// "False", "null", or the JSON text of an object or array. Characters above
// 127 read as "?". Value is empty when there is no such member or the text
// is no JSON object.
void sjp_GetJSONValue(const QString &JSONText, const QString &Name, QString &Value);

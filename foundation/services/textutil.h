#pragma once
// Small text routines shared by the whole program.
#include <QString>

// The characters before the first blank, without control characters.
QString sg_FirstWord(const QString &Text);
// The number in Text, or 0 for an empty text or one with characters other
// than digits, "." and "-"; raises EConvertError for such a text that is
// still no number ("1.2.3", "-").
double sg_StrToFloat(const QString &Text);
// The general float-to-text form: the shortest text with at most 15
// significant digits, fixed notation from 0.0001 up to 15 integer digits,
// otherwise the letter E with the exponent ("1E-5", "1.5E16"); "." as the
// decimal point, as the database reads numbers.
QString sg_FloatToStr(double Value);

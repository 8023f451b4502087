/*
 * Text helpers: the first word of a text, a lenient number parser, and a general float-to-text
 * form with at most 15 significant digits. sg_FloatToStr lets to_chars do the rounding in
 * scientific form, then takes the digits and exponent apart and lays them out itself in fixed or
 * exponent notation.
 */
#include "foundation/services/textutil.h"
#include "platform/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QString sg_FirstWord(const QString &Text) {
    QString result;
    // Only a space ends the word, so a text that starts with a space gives an empty result.
    for (const QChar c : Text) {
        if (c == QLatin1Char(' '))
            break;
        result += c;
        result = result.trimmed();
        // Trim drops control characters at the ends only; none may remain.
        if (!result.isEmpty() && result.back().unicode() < 32)
            result.chop(1);
    }
    QString clean;
    // This last pass drops control characters that sit inside the word.
    for (const QChar c : result)
        if (c.unicode() >= 32)
            clean += c;
    return clean;
}

double sg_StrToFloat(const QString &Text) {
    if (Text.trimmed().isEmpty())
        return 0.0;
    // Any other character, such as "+", "e" or a blank, gives 0 instead of an error. A text such
    // as "1.2.3" passes this filter and raises below.
    for (const QChar c : Text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return 0.0;
    bool ok = false;
    const double v = Text.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return v;
}

QString sg_FloatToStr(double Value) {
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Value == 0.0)
        return QStringLiteral("0");
    const double mag = std::fabs(Value);
    // Whole numbers below 10^15 are their digits.
    if (mag < 1e15 && mag == std::floor(mag))
        return QString::number(static_cast<qint64>(Value));

    // Round to 15 significant digits: d.dddddddddddddde[+-]x
    char buf[40];
    // Fourteen fraction digits give 15 significant digits: 0.1 becomes "1.00000000000000e-01".
    const auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, 14);
    char *e = std::find(buf, res.ptr, 'e');
    int exponent = 0;
    // from_chars does not take a leading "+", so it is skipped; a "-" sign is read as part of the
    // number.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exponent);
    char digits[16];
    int nd = 0;
    for (char *p = buf; p < e; ++p)
        if (*p != '.')
            digits[nd++] = *p;
    // Trailing zeros are dropped, and at least one digit is always kept.
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;

    char out[48];
    int n = 0;
    if (Value < 0)
        out[n++] = '-';
    // Fixed notation from 0.0001 up to 15 integer digits.
    if (exponent >= 15 || exponent < -4) {
        out[n++] = digits[0];
        if (nd > 1) {
            out[n++] = '.';
            for (int k = 1; k < nd; ++k)
                out[n++] = digits[k];
        }
        out[n++] = 'E';
        n += std::snprintf(out + n, sizeof out - static_cast<size_t>(n), "%d", exponent);
    } else if (exponent >= 0) {
        // For 123.45 the digits are 12345 and the exponent is 2: this gives "123", then ".45".
        for (int k = 0; k <= exponent; ++k)
            out[n++] = k < nd ? digits[k] : '0';
        if (nd > exponent + 1) {
            out[n++] = '.';
            for (int k = exponent + 1; k < nd; ++k)
                out[n++] = digits[k];
        }
    } else {
        // For 0.05 the digits are "5" and the exponent is -2: this gives "0.", then one zero, then
        // "5".
        out[n++] = '0';
        out[n++] = '.';
        for (int k = 0; k < -exponent - 1; ++k)
            out[n++] = '0';
        for (int k = 0; k < nd; ++k)
            out[n++] = digits[k];
    }
    return QString::fromLatin1(out, n);
}

#include "foundation/services/textutil.h"
#include "platform/errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QString sg_FirstWord(const QString &Text) {
    QString result;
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
    for (const QChar c : result)
        if (c.unicode() >= 32)
            clean += c;
    return clean;
}

double sg_StrToFloat(const QString &Text) {
    if (Text.trimmed().isEmpty())
        return 0.0;
    for (const QChar c : Text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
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
    // Round to 15 significant digits: d.dddddddddddddde[+-]x
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(Value));
    const char *ePos = std::strchr(buf, 'e');
    const int exponent = std::atoi(ePos + 1);
    QString digits;
    for (const char *p = buf; p < ePos; ++p)
        if (*p >= '0' && *p <= '9')
            digits += QLatin1Char(*p);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text;
    // Fixed notation from 0.0001 up to 15 integer digits.
    if (exponent >= 15 || exponent < -4) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent >= 0) {
        if (digits.size() <= exponent + 1)
            text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        else
            text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    } else {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    return Value < 0 ? QLatin1Char('-') + text : text;
}

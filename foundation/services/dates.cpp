/*
 * Gives the common database server's date and the local clock's time, and converts dates between
 * "yyyy/mm/dd" and yyyymmdd. sg_GetDate depends on sg_GetServerDate, and sg_DateToYMD calls
 * sg_GetDate(0) when given an empty date, so each of those calls runs one server query.
 */
#include "foundation/services/dates.h"
#include "foundation/data/datamodules.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/textutil.h"
#include "platform/clock.h"
#include "platform/errors.h"

#include <QDate>

QString sg_GetServerDate() {
    QString result = QStringLiteral("Not Found");
    TDBQuery q(cData ? cData->OrvantaCommon : nullptr);
    q.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
    q.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
    q.SQL << QStringLiteral("SELECT current_timestamp as SDate");
    try {
        q.Open();
        if (!q.Eof()) {
            // The time stamp as the program's date and time format writes it.
            const QString text =
                q.FieldByName(QStringLiteral("SDate")).AsDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            // The time stamp's text is "yyyy/MM/dd HH:mm:ss"; the part before the blank is the
            // date alone.
            result = sg_FirstWord(text);
        }
    } catch (const EOrvError &e) {
        // The box is shown and the error is raised again, so the caller still sees the failure.
        sg_ShowError(QStringLiteral("999999"), QStringLiteral("SQL Error on Table: XXXXX :-\r") + e.Message(),
                     QueryUnitName, QString());
        throw;
    }
    return result;
}

QString sg_GetDate(int Days) {
    const QString text = sg_GetServerDate();
    QDate d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    // The "Not Found" that sg_GetServerDate returns when there is no row ends up here and raises
    // EConvertError.
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    // addDays carries over months and years: Days -1 on the first of a month gives the last day of
    // the month before.
    if (Days != 0)
        d = d.addDays(Days);
    // Month and day are padded to two digits (3 gives "03"); the year is written as
    // QString::number gives it.
    return QString::number(d.year()) + QLatin1Char('/') + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) +
           QLatin1Char('/') + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString sg_GetTime() { return platform::LocalNow().time().toString(QStringLiteral("HH:mm:ss")); }

QString sg_DateToYMD(const QString &Date) {
    const QString d = Date.isEmpty() ? sg_GetDate(0) : Date;
    // Picks characters by position with no checking: 0 to 3 are the year, 5 and 6 the month, and
    // the last two the day.
    return d.mid(0, 4) + d.mid(5, 2) + d.right(2);
}

QString sg_YMDToDate(const QString &YMD) {
    return YMD.mid(0, 4) + QLatin1Char('/') + YMD.mid(4, 2) + QLatin1Char('/') + YMD.right(2);
}

QString sg_TimeStamp() {
    const QDateTime now = platform::LocalNow();
    const QDate d = now.date();
    const QTime t = now.time();
    // The precision in "%2.2d" and "%3.3d" pads with zeros, so each field keeps its width: two
    // digits for month through second, three for milliseconds.
    return QString::asprintf("%4d%2.2d%2.2d%2.2d%2.2d%2.2d%3.3d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

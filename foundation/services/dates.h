#pragma once
// Dates and times as the program writes them: dates "yyyy/mm/dd", times
// "hh:mm:ss", date keys yyyymmdd. The date is the common database server's;
// the time is the local clock's.
#include <QString>

// The common database server's date plus Days days, as "yyyy/mm/dd".
QString sg_GetDate(int Days);
// The date part of the server's current time stamp, or "Not Found".
QString sg_GetServerDate();
// The local time as "hh:mm:ss".
QString sg_GetTime();
// "yyyy/mm/dd" to yyyymmdd; an empty Date stands for today's server date.
QString sg_DateToYMD(const QString &Date);
// yyyymmdd to "yyyy/mm/dd".
QString sg_YMDToDate(const QString &YMD);
// Seventeen digits: year to milliseconds, from the local clock.
QString sg_TimeStamp();

// The batch buffer, the server date, local time and the text routines.
#include "foundation/services/dates.h"
#include "foundation/services/sqlbuffer.h"
#include "foundation/services/textutil.h"
#include "foundation/state/globals.h"
#include "platform/clock.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

// Each call to sg_AddSQL appends its statement to SQLBuffer1 as one line ending in " ;". A second
// argument of "new" empties the buffer first, so the two UPDATE lines are gone and only the DELETE
// line is left. The program folder fixture stays alive for the whole test.
TEST(SqlBuffer, AddAppendsOneTerminatedLineAndNewClearsFirst) {
    testenv::ProgramFolder folder;
    sg_AddSQL(QStringLiteral("UPDATE A SET B = '1'"), QString());
    sg_AddSQL(QStringLiteral("UPDATE A SET B = '2'"), QString());
    EXPECT_TRUE(sg_AddSQL(QStringLiteral("DELETE FROM X"), QStringLiteral("new")));
    EXPECT_EQ(SQLBuffer1->Lines(), QStringList{QStringLiteral("DELETE FROM X ;")});
    sg_AddSQL(QStringLiteral("S2"), QString());
    sg_AddSQL(QStringLiteral("S3"), QStringLiteral("NEWER")); // only "NEW" clears
    // Text joins the lines with CR LF and adds none after the last one, so three lines give two
    // separators.
    EXPECT_EQ(SQLBuffer1->Text(), QStringLiteral("DELETE FROM X ;\r\nS2 ;\r\nS3 ;"));
    sg_ClearSQL();
    EXPECT_EQ(SQLBuffer1->Count(), 0);
}

// Each test builds the common database in the fixture's folder and connects to it. at() pins the
// engine clock, which the server-date routines read, to 10:11:12 on the given day. TearDown
// releases the clock so later tests see real time again.
class ServerDate : public testenv::DatabaseTest {
protected:
    void SetUp() override {
        testenv::MakeCommonDatabase(folder);
        testenv::ConnectCommon();
    }
    void TearDown() override { platform::ReleaseEngineClock(); }
    void at(int y, int m, int d) { platform::FixEngineClock(QDateTime(QDate(y, m, d), QTime(10, 11, 12))); }
};

TEST_F(ServerDate, DaysAreAddedAcrossMonthsAndYears) {
    struct Case { int y, m, d, days; const char *want; };
    // sg_GetDate adds the day count to the pinned day and writes it as yyyy/MM/dd. The cases cross
    // a month end (31 Jan + 1 = 1 Feb), step back over a year start (1 Jan 2025 − 1 = 31 Dec
    // 2024), reach the 2024 leap day and cross a year end.
    const Case cases[] = {
        {2025, 3, 7, 0, "2025/03/07"},  {2025, 1, 31, 1, "2025/02/01"}, {2025, 1, 1, -1, "2024/12/31"},
        {2024, 2, 28, 1, "2024/02/29"}, {2025, 12, 31, 1, "2026/01/01"},
    };
    for (const Case &c : cases) {
        at(c.y, c.m, c.d);
        EXPECT_EQ(sg_GetDate(c.days), QString::fromLatin1(c.want));
    }
    at(2025, 3, 7);
    EXPECT_EQ(sg_GetServerDate(), QStringLiteral("2025/03/07"));
    // An empty argument makes sg_DateToYMD use the server date, which gives the pinned day without
    // separators.
    EXPECT_EQ(sg_DateToYMD(QString()), QStringLiteral("20250307"));
}

TEST_F(ServerDate, ClosedConnectionOpensAgainForTheDate) {
    at(2025, 3, 7);
    // After the common connection is closed, sg_GetDate still has to return the pinned day, so the
    // date lookup opens the connection again instead of failing.
    cData->CloseDB_Common();
    EXPECT_EQ(sg_GetDate(0), QStringLiteral("2025/03/07"));
}

TEST(TextRoutines, DateConversionsAndFirstWord) {
    EXPECT_EQ(sg_DateToYMD(QStringLiteral("2025/03/07")), QStringLiteral("20250307"));
    EXPECT_EQ(sg_YMDToDate(QStringLiteral("20250307")), QStringLiteral("2025/03/07"));
    EXPECT_EQ(sg_FirstWord(QStringLiteral("2025/03/07 10:11:12")), QStringLiteral("2025/03/07"));
    // sg_FirstWord stops at the first space and drops control characters, so the tab and the 0x01
    // byte vanish and "abc" is left. A leading space gives an empty word.
    EXPECT_EQ(sg_FirstWord(QStringLiteral("a\tb\x01" "c")), QStringLiteral("abc"));
    EXPECT_EQ(sg_FirstWord(QStringLiteral(" lead")), QString());
}

// Only plain decimal text with a dot converts. A comma, a leading blank, an exponent, empty or
// blank text, or a trailing letter gives 0. A second dot or a minus sign without a digit before it
// raises EConvertError.
TEST(TextRoutines, StrToFloat) {
    EXPECT_DOUBLE_EQ(sg_StrToFloat(QStringLiteral("12.50")), 12.5);
    EXPECT_DOUBLE_EQ(sg_StrToFloat(QStringLiteral("-3")), -3.0);
    for (const char *zero : {"12,50", " 12.5", "1e3", "", "   ", "12a"})
        EXPECT_DOUBLE_EQ(sg_StrToFloat(QString::fromLatin1(zero)), 0.0) << zero;
    for (const char *bad : {"1.2.3", "-", "1-2"})
        EXPECT_THROW(sg_StrToFloat(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(TextRoutines, LocalTimeAndTimeStamp) {
    // With the local clock pinned at 09:05:04.031, sg_GetTime gives hh:mm:ss. sg_TimeStamp gives
    // yyyyMMddhhmmsszzz, so the 31 ms end the stamp as "031".
    platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 4, 31)));
    EXPECT_EQ(sg_GetTime(), QStringLiteral("09:05:04"));
    EXPECT_EQ(sg_TimeStamp(), QStringLiteral("20250307090504031"));
    platform::ReleaseLocalClock();
}

TEST(TextRoutines, FloatToTextInTheGeneralForm) {
    struct Case { double v; const char *want; };
    // sg_FloatToStr keeps up to 15 significant digits and drops trailing zeros and a bare point.
    // It switches to E notation, with no plus sign or leading zeros in the exponent, below 0.0001
    // and from 16 integer digits up. So 1234567890123456 becomes 1.23456789012346E15, and 0.1 +
    // 0.2 shows as 0.3 because its error lies past the 15th digit.
    const Case cases[] = {
        {12.5, "12.5"},
        {0.0, "0"},
        {-3.0, "-3"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1E-5"},
        {0.0000123, "1.23E-5"},
        {-0.00001, "-1E-5"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {100.0, "100"},
        {1234.5678, "1234.5678"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sg_FloatToStr(c.v), QString::fromLatin1(c.want)) << c.want;
}

} // namespace

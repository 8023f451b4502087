// The store-trigger control with the daily stock statistics upload, end to
// end on real store, head-office and common databases.
#include "server/upload/stkdailystats.h"
#include "server/upload/uploadpattern.h"
#include "uploadtest.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Each test runs the trigger control with GSMSDS as the handled transaction type and STKDailyStats
// as the uploaded table.
class TriggerRun : public testenv::UploadTest {
protected:
    TriggerRun() : UploadTest(QStringLiteral("GSMSDS"), QStringLiteral("STKDailyStats")) {}

    // count rows of period 202503, day 1 + i % 28, stock S<i>, SaleQty i + 0.5, Units i.
    void addStats(int count, const QString &stockPrefix = QStringLiteral("S"), int period = 202503) {
        // The %2 slot appears twice, so the stock suffix and Units share i. For i = 1 this gives
        // stock S1, day 2, SaleQty 1.5 and Units 1, and days wrap after 28.
        testenv::ExecRows(store, count, [&](int i) {
            return QStringLiteral("INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, "
                                      "Units) VALUES ('01','001','%1%2','L',%3,%4,%5,%2);")
                           .arg(stockPrefix)
                           .arg(i)
                           .arg(period)
                           .arg(1 + i % 28)
                           .arg(i + 0.5);
        });
    }
};

// The trigger is keyed by period 202503. It ends with status 9, and the stamp comes from the fixed
// clock set up by the fixture.
TEST_F(TriggerRun, InsertsThenUpdatesAndWritesTheOutcomeBack) {
    addStats(2);
    addTriggerOf(QStringLiteral("GSMSDS"), QStringLiteral("202503"));
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1, "Status, ReturnMsg, ProcessDate, ProcessTime, ProcessUser, ProcessMacID"),
              QStringLiteral("9|Processed Successfully|2025/03/07|10:11:12|QXStoreSvr|STORE-PC-7"));
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT StockCode, Period, DayNo, SaleQty, Units FROM STKDailyStats "
                                                   "ORDER BY StockCode")),
              (QStringList{QStringLiteral("S0|202503|1|0.5|0"), QStringLiteral("S1|202503|2|1.5|1")}));

    const QStringList expected = {
        QStringLiteral("Reading Local SvrTrig on [TILLHOST] TillDB..."),
        QStringLiteral("Records Found to Process : 1"),
        QStringLiteral("Processing : 1/1 - [GSMSDS]"),
        QStringLiteral("STKDailyStats Upload : Records : 2"),
        QStringLiteral("STKDailyStats Upload : Records Uploaded : 2/2"),
        QStringLiteral("STKDailyStats Upload : Complete"),
        QStringLiteral("[GSMSDS] - Processed Successfully"),
        QStringLiteral("1 Records Processed..."),
    };
    EXPECT_EQ(logText(), expected);

    // The next trigger updates the rows in place.
    testenv::Exec(store, QStringLiteral("UPDATE STKDailyStats SET SaleQty = 7.25, Units = 9;"));
    addTriggerOf(QStringLiteral("GSMSDS"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(2, "Status"), QStringLiteral("9"));
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT StockCode, SaleQty, Units FROM STKDailyStats ORDER BY 1")),
              (QStringList{QStringLiteral("S0|7.25|9"), QStringLiteral("S1|7.25|9")}));
}

// 250 pending triggers of an unhandled type come first, then four that must be skipped. The first
// read takes the 200 lowest RecIDs, the second takes the remaining 50, and the third finds none;
// the four skipped rows keep their statuses.
TEST_F(TriggerRun, TakesTwoHundredPendingTriggersPerBatchOfTheSessionOnly) {
    testenv::ExecRows(store, 250, [](int) {
        return QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp, Status) VALUES ('01','001','GSMXYZ','0');");
    });
    addTriggerOf(QStringLiteral("GSMSDS"), QString(), QStringLiteral("02"));                            // other company
    addTriggerOf(QStringLiteral("GSMSDS"), QString(), QStringLiteral("01"), QStringLiteral("002"));     // other branch
    addTriggerOf(QStringLiteral("GSMSDS"), QString(), QStringLiteral("01"), QStringLiteral("001"), "2"); // not pending
    addTriggerOf(QStringLiteral("POSSDS"), QString());                                                  // not GSM

    hsc_ReadSvrTrig();
    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT COUNT(*) FROM SVRTrig WHERE Status = '5'")),
              QStringLiteral("200"));
    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT MAX(RecID) FROM SVRTrig WHERE Status = '5'")),
              QStringLiteral("200"));
    EXPECT_TRUE(logText().contains(QStringLiteral("Records Found to Process : 200")));
    LogMemo->Clear();
    hsc_ReadSvrTrig();
    EXPECT_TRUE(logText().contains(QStringLiteral("Records Found to Process : 50")));
    // Trigger types the service does not handle get status 5 and this message.
    EXPECT_EQ(trigger(250), QStringLiteral("5|Transaction Type NOT handled by this Service"));
    EXPECT_EQ(testenv::Rows(store, QStringLiteral("SELECT Status FROM SVRTrig WHERE RecID > 250 ORDER BY RecID")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0")}));
    LogMemo->Clear();
    hsc_ReadSvrTrig();
    EXPECT_EQ(logText().value(1), QStringLiteral(">> NO RECORDS TO PROCESS"));
}

// Type matching is case-sensitive: the lowercase type is treated as unhandled and nothing is
// uploaded.
TEST_F(TriggerRun, HandledTypeInLowerCaseIsNotHandled) {
    addStats(1);
    addTriggerOf(QStringLiteral("gsmsds"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("5|Transaction Type NOT handled by this Service"));
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")), QStringLiteral("0"));
}

// A 6-character key selects a period and an 8-character key selects a period and day. Any other
// length (empty, 7 or 9) takes all five rows. For example, "20250302" means period 202503 day 2,
// so only S1; 202504 finds nothing, returns false and leaves the message.
TEST_F(TriggerRun, TheKeyLengthChoosesThePeriodOrTheDay) {
    addStats(3);                                        // 202503, days 1..3
    addStats(2, QStringLiteral("P"), 202502);           // 202502, days 1..2
    struct Case { const char *key; int rows; };
    const Case cases[] = {{"202503", 3}, {"20250302", 1}, {"", 5}, {"2025030", 5}, {"202503021", 5}, {"202504", 0}};
    for (const Case &c : cases) {
        testenv::Exec(remote, QStringLiteral("DELETE FROM STKDailyStats;"));
        setTrigRow(QString::fromLatin1(c.key));
        // Called directly after setTrigRow, without going through the trigger table.
        const bool ok = hs_Process_STKDailyStats();
        EXPECT_EQ(ok, c.rows > 0) << c.key;
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")).toInt(), c.rows) << c.key;
    }
    EXPECT_EQ(TrigResultMsg, QStringLiteral("Source STKDailyStats Data not Found : 202504"));
}

// 250 rows go up in batches of 100, with a progress line after each batch: 100, 200 and 250. The
// slice skips the three reading and processing lines before them.
TEST_F(TriggerRun, BatchesOfAHundredWithProgressLines) {
    addStats(250);
    addTriggerOf(QStringLiteral("GSMSDS"), QStringLiteral("202503"));
    hsc_ReadSvrTrig();
    const QStringList log = logText();
    const QStringList expected = {QStringLiteral("STKDailyStats Upload : Records : 250"),
                                  QStringLiteral("STKDailyStats Upload : Records Uploaded : 100/250"),
                                  QStringLiteral("STKDailyStats Upload : Records Uploaded : 200/250"),
                                  QStringLiteral("STKDailyStats Upload : Records Uploaded : 250/250"),
                                  QStringLiteral("STKDailyStats Upload : Complete")};
    EXPECT_EQ(log.mid(3, 5), expected);
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")), QStringLiteral("250"));
}

// With exactly 100 rows, the full line is logged once after the batch and again when the loop
// ends.
TEST_F(TriggerRun, ExactlyOneHundredRowsLogsTheFullLineTwice) {
    addStats(100);
    addTriggerOf(QStringLiteral("GSMSDS"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(logText().mid(4, 3),
              (QStringList{QStringLiteral("STKDailyStats Upload : Records Uploaded : 100/100"),
                           QStringLiteral("STKDailyStats Upload : Records Uploaded : 100/100"),
                           QStringLiteral("STKDailyStats Upload : Complete")}));
}

// Row 151 lies in the second batch, so the first 100 rows stay at the head office. The failed
// batch's 100 statements are kept, with the rejected one at index 150 − 100 = 50, and the trigger
// gets status 2.
TEST_F(TriggerRun, FailureInTheSecondBatchKeepsTheFirstAndFailsTheTrigger) {
    addStats(250);
    // The head office rejects the 151st row in the order the store returns them.
    const QString bad = testenv::Rows(store, QStringLiteral("SELECT StockCode FROM STKDailyStats WHERE CO = '01' AND "
                                                           "Branch = '001'"))
                            .value(150);
    rejectAtHeadOffice(bad);
    addTriggerOf(QStringLiteral("GSMSDS"), QString());
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    hsc_ReadSvrTrig();
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rrow rejected by the head office"));
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")), QStringLiteral("100"));
    EXPECT_EQ(trigger(1), QStringLiteral("2|Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected by "
                                         "the head office"));
    const QStringList failed = sentLines();
    ASSERT_EQ(failed.size(), 100);
    EXPECT_TRUE(failed[50].contains(QStringLiteral("StockCode = '%1'").arg(bad)));
    const QStringList log = logText();
    EXPECT_EQ(log.mid(5, 3), (QStringList{QStringLiteral("STKDailyStats Upload - SQL Error. Process Stopped"),
                                          QStringLiteral("[GSMSDS] - Failed to add STKDailyStats data"),
                                          QStringLiteral("[GSMSDS] - Uni.rem_ExecSQL - Error Executing SQL Command. "
                                                         "Reason: row rejected by the head office")}));
}

// A single row with a quote in its stock code and NULLs in LinkCode and Units, read and upserted
// by hand.
TEST_F(TriggerRun, StatementQuotesValuesAndSendsNullsAsZeroAndEmpty) {
    testenv::Exec(store, QStringLiteral("INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, "
                                        "SaleQty, Units) VALUES ('01','001','A''B',NULL,202503,7,12.5,NULL);"));
    // TrigRow is filled by hand; the empty StockCode leaves the read unrestricted by stock.
    TrigRow.CO = QStringLiteral("01");
    TrigRow.Branch = QStringLiteral("001");
    TrigRow.TxTp = QStringLiteral("GSMSDS");
    TrigRow.StockCode = QString();
    ASSERT_TRUE(hs_Read_STKDailyStats());
    ASSERT_TRUE(hs_Upsert_STKDailyStats());
    QString zeros;
    for (int i = 0; i < 20; ++i)
        zeros += QStringLiteral(",'0'");
    // The statement as sent (the last batch survives in no file on success,
    // so rebuild it from the same shape through a failing execute).
    testenv::Exec(remote, QStringLiteral("DROP TABLE STKDailyStats;"));
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    // Dropping the head-office table makes the second upsert fail, so the statement it sent is
    // kept for comparison.
    ASSERT_FALSE(hs_Upsert_STKDailyStats());
    ASSERT_TRUE(answers.Finish());
    const QString sent = sentStatements();
    const QString keys1 = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'A''B' AND LinkCode = '' "
                                         "AND Period = '202503' AND DayNo = '7'");
    const QString keys2 = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'A''B' AND LinkCode = '' "
                                         "AND Period = '202503' AND Dayno = '7'");
    const QString assigns = QStringLiteral(
        "[SaleQty] = '12.5',[SaleCostex] = '0',[SaleExcl] = '0',[RebateExcl] = '0',[LinkQty] = '0',[Onhand] = '0',"
        "[GrvQty] = '0',[GrvlinkQty] = '0',[GrvTotalExcl] = '0',[GrvRebAmnt] = '0',[ReturnQty] = '0',"
        "[ReturnCostex] = '0',[ReturnExcl] = '0',[PromoQty] = '0',[PromolinkQty] = '0',[PromoCost] = '0',"
        "[Promosale] = '0',[InterQty] = '0',[InterlinkQty] = '0',[InterCost] = '0',[Intersale] = '0',[Units] = '0'");
    // Every value is quoted and the embedded quote is doubled. NULL LinkCode goes as '' and NULL
    // Units as '0'; the 22 value columns are SaleQty, 20 zeros, then Units.
    const QString expected =
        QStringLiteral("IF EXISTS ( SELECT * FROM STKDailyStats") + keys1 + QStringLiteral(" ) UPDATE STKDailyStats SET ") +
        assigns + keys2 +
        QStringLiteral(" ELSE INSERT INTO STKDailyStats ( [CO], [Branch], [StockCode], [LinkCode], [Period], [Dayno], "
                       "[SaleQty], [SaleCostex],  [SaleExcl], [RebateExcl], [LinkQty], [Onhand], [GrvQty], [GrvlinkQty], "
                       "[GrvTotalExcl], [GrvRebAmnt], [ReturnQty], [ReturnCostex], [ReturnExcl], [PromoQty], "
                       "[PromolinkQty],  [PromoCost], [Promosale], [InterQty], [InterlinkQty], [InterCost], [Intersale],"
                       "  [Units]    ) VALUES ( '01','001','A''B','','202503','7','12.5'") +
        zeros + QStringLiteral(",'0') ;");
    EXPECT_EQ(sent, expected);
}

// Recreating the store table without types lets 'many' sit in Units. The conversion error ends the
// whole batch, leaving both triggers at status 0, including the unhandled one, and the log ends
// with the error.
TEST_F(TriggerRun, ErrorEscapingAModuleEndsTheBatchAndLeavesTheTriggerPending) {
    // A source value that does not convert: the store table without type checks.
    testenv::Exec(store, QStringLiteral("DROP TABLE STKDailyStats; CREATE TABLE STKDailyStats (CO, Branch, StockCode, "
                                        "LinkCode, Period, DayNo, SaleQty, SaleCostEx, SaleExcl, RebateExcl, LinkQty, "
                                        "Onhand, GRVQty, GRVlinkQty, GRVTotalExcl, GRVRebAmnt, ReturnQty, ReturnCostEx, "
                                        "ReturnExcl, PromoQty, PromoLinkQty, PromoCost, PromoSale, InterQty, "
                                        "InterLinkQty, InterCost, InterSale, Units);"
                                        "INSERT INTO STKDailyStats (CO, Branch, StockCode, Period, DayNo, Units) VALUES "
                                        "('01','001','X',202503,1,'many');"));
    addTriggerOf(QStringLiteral("GSMSDS"), QString());
    addTriggerOf(QStringLiteral("GSMXYZ"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1, "Status"), QStringLiteral("0"));
    EXPECT_EQ(trigger(2, "Status"), QStringLiteral("0"));
    EXPECT_EQ(logText().last(), QStringLiteral("SQL Error reading SVRTRIG on [hqhost] HQ\r'many' is not a valid "
                                               "integer value"));
}

TEST_F(TriggerRun, WriteBackCutsQuotesAndKeepsLineBreaks) {
    addTriggerOf(QStringLiteral("GSMXYZ"), QString());
    const QString longMsg = QStringLiteral("It's\r\nline two ") + QString(250, QLatin1Char('x'));
    // The message has an apostrophe, a CRLF and over 250 characters; the stored text equals its
    // first 200 characters, with the apostrophe and line break intact.
    EXPECT_TRUE(hsc_UpdateSvrTrig(QStringLiteral("2"), longMsg, 1));
    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT ReturnMsg FROM SVRTrig WHERE RecID = 1")), longMsg.left(200));
}

TEST_F(TriggerRun, FailedWriteBackLeavesTheRowPendingAndTheBatchGoesOn) {
    addTriggerOf(QStringLiteral("GSMXYZ"), QString());
    addTriggerOf(QStringLiteral("GSMXYZ"), QString());
    // An SQLite trigger aborts the update of RecID 1 only. The error box appears, row 1 stays
    // pending, row 2 is still marked 5, and the failed UPDATE is written to the SQL error file.
    testenv::Exec(store, QStringLiteral("CREATE TRIGGER NoFirst BEFORE UPDATE ON SVRTrig WHEN OLD.RecID = 1 BEGIN "
                                        "SELECT RAISE(ABORT, 'locked'); END;"));
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    hsc_ReadSvrTrig();
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rlocked"));
    EXPECT_EQ(trigger(1, "Status"), QStringLiteral("0"));
    EXPECT_EQ(trigger(2, "Status"), QStringLiteral("5"));
    EXPECT_TRUE(folder.Read("SQL/SQLError-Orvanta.TXT").startsWith(QStringLiteral("UPDATE SVRTrig SET  [Status] = '5',")));
}

} // namespace

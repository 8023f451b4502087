// The store-trigger control with the daily stock statistics upload, end to
// end on real store, head-office and common databases.
#include "foundation/data/datamodules.h"
#include "foundation/services/runlog.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/clock.h"
#include "server/triggers/trigcontrol.h"
#include "server/upload/stkdailystats.h"
#include "server/upload/uploadpattern.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

const QString kLog = QStringLiteral("  [03/07-10:11:12]  ");

class TriggerRun : public ::testing::Test {
protected:
    void SetUp() override {
        common = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Common"), {QStringLiteral("common")});
        store = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Store"), {QStringLiteral("store")});
        remote = testenv::MakeDatabase(folder.File("db"), QStringLiteral("HQ"), {QStringLiteral("headoffice")});
        CommonDBSettings.Host = QStringLiteral("sqlite:db");
        CommonDBSettings.DBName = QStringLiteral("Common");
        LocalDBSettings.Host = QStringLiteral("TILLHOST");
        LocalDBSettings.DBName = QStringLiteral("TillDB");
        CompanyInfo.CO = QStringLiteral("01");
        BranchInfo.Branch = QStringLiteral("001");
        PCName = QStringLiteral("STORE-PC-7");
        RemoteHost = QStringLiteral("hqhost");
        RemoteDBase = QStringLiteral("HQ");
        platform::FixEngineClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        ASSERT_TRUE(cData->ConnectDB_Common());
        ASSERT_TRUE(gData->ConnectDB_ORV(QString(), QStringLiteral("sqlite:db"), QStringLiteral("Store"), QString(),
                                         QString(), QStringLiteral("N")));
        ASSERT_TRUE(gData->ConnectDB_Remote(QString(), QStringLiteral("sqlite:db"), QStringLiteral("HQ"), QString(),
                                            QString(), QStringLiteral("N")));
        LogMemo->Clear();
    }
    void TearDown() override {
        platform::ReleaseEngineClock();
        platform::ReleaseLocalClock();
    }

    void addTrigger(const QString &txTp, const QString &key, const QString &co = QStringLiteral("01"),
                    const QString &branch = QStringLiteral("001"), const QString &status = QStringLiteral("0")) {
        testenv::Exec(store, QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp, StockCode, Status) "
                                            "VALUES ('%1','%2','%3','%4','%5');")
                                 .arg(co, branch, txTp, QString(key).replace(QLatin1Char('\''), QLatin1String("''")), status));
    }
    // count rows of period 202503, day 1 + i % 28, stock S<i>, SaleQty i + 0.5, Units i.
    void addStats(int count, const QString &stockPrefix = QStringLiteral("S"), int period = 202503) {
        QString sql = QStringLiteral("BEGIN;");
        for (int i = 0; i < count; ++i)
            sql += QStringLiteral("INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, "
                                  "Units) VALUES ('01','001','%1%2','L',%3,%4,%5,%2);")
                       .arg(stockPrefix)
                       .arg(i)
                       .arg(period)
                       .arg(1 + i % 28)
                       .arg(i + 0.5);
        testenv::Exec(store, sql + QStringLiteral("COMMIT;"));
    }
    QStringList logText() const {
        QStringList out;
        for (const QString &l : LogMemo->Lines())
            out << (l.startsWith(kLog) ? l.mid(kLog.size()) : QStringLiteral("<bad prefix>") + l);
        return out;
    }
    QString trigger(int recId, const char *columns = "Status, ReturnMsg") const {
        return testenv::Rows(store, QStringLiteral("SELECT %1 FROM SVRTrig WHERE RecID = %2")
                                        .arg(QLatin1String(columns))
                                        .arg(recId))
            .value(0);
    }

    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    QString common, store, remote;
};

TEST_F(TriggerRun, InsertsThenUpdatesAndWritesTheOutcomeBack) {
    addStats(2);
    addTrigger(QStringLiteral("GSMSDS"), QStringLiteral("202503"));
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
    addTrigger(QStringLiteral("GSMSDS"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(2, "Status"), QStringLiteral("9"));
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT StockCode, SaleQty, Units FROM STKDailyStats ORDER BY 1")),
              (QStringList{QStringLiteral("S0|7.25|9"), QStringLiteral("S1|7.25|9")}));
}

TEST_F(TriggerRun, TakesTwoHundredPendingTriggersPerBatchOfTheSessionOnly) {
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 0; i < 250; ++i)
        sql += QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp, Status) VALUES ('01','001','GSMXYZ','0');");
    testenv::Exec(store, sql + QStringLiteral("COMMIT;"));
    addTrigger(QStringLiteral("GSMSDS"), QString(), QStringLiteral("02"));                            // other company
    addTrigger(QStringLiteral("GSMSDS"), QString(), QStringLiteral("01"), QStringLiteral("002"));     // other branch
    addTrigger(QStringLiteral("GSMSDS"), QString(), QStringLiteral("01"), QStringLiteral("001"), "2"); // not pending
    addTrigger(QStringLiteral("POSSDS"), QString());                                                  // not GSM

    hsc_ReadSvrTrig();
    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT COUNT(*) FROM SVRTrig WHERE Status = '5'")),
              QStringLiteral("200"));
    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT MAX(RecID) FROM SVRTrig WHERE Status = '5'")),
              QStringLiteral("200"));
    EXPECT_TRUE(logText().contains(QStringLiteral("Records Found to Process : 200")));
    LogMemo->Clear();
    hsc_ReadSvrTrig();
    EXPECT_TRUE(logText().contains(QStringLiteral("Records Found to Process : 50")));
    EXPECT_EQ(trigger(250), QStringLiteral("5|Transaction Type NOT handled by this Service"));
    EXPECT_EQ(testenv::Rows(store, QStringLiteral("SELECT Status FROM SVRTrig WHERE RecID > 250 ORDER BY RecID")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0")}));
    LogMemo->Clear();
    hsc_ReadSvrTrig();
    EXPECT_EQ(logText().value(1), QStringLiteral(">> NO RECORDS TO PROCESS"));
}

TEST_F(TriggerRun, HandledTypeInLowerCaseIsNotHandled) {
    addStats(1);
    addTrigger(QStringLiteral("gsmsds"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("5|Transaction Type NOT handled by this Service"));
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")), QStringLiteral("0"));
}

TEST_F(TriggerRun, TheKeyLengthChoosesThePeriodOrTheDay) {
    addStats(3);                                        // 202503, days 1..3
    addStats(2, QStringLiteral("P"), 202502);           // 202502, days 1..2
    struct Case { const char *key; int rows; };
    const Case cases[] = {{"202503", 3}, {"20250302", 1}, {"", 5}, {"2025030", 5}, {"202503021", 5}, {"202504", 0}};
    for (const Case &c : cases) {
        testenv::Exec(remote, QStringLiteral("DELETE FROM STKDailyStats;"));
        TrigRow = TTrigRow();
        TrigRow.CO = QStringLiteral("01");
        TrigRow.Branch = QStringLiteral("001");
        TrigRow.TxTp = QStringLiteral("GSMSDS");
        TrigRow.StockCode = QString::fromLatin1(c.key);
        const bool ok = hs_Process_STKDailyStats();
        EXPECT_EQ(ok, c.rows > 0) << c.key;
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")).toInt(), c.rows) << c.key;
    }
    EXPECT_EQ(TrigResultMsg, QStringLiteral("Source STKDailyStats Data not Found : 202504"));
}

TEST_F(TriggerRun, BatchesOfAHundredWithProgressLines) {
    addStats(250);
    addTrigger(QStringLiteral("GSMSDS"), QStringLiteral("202503"));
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

TEST_F(TriggerRun, ExactlyOneHundredRowsLogsTheFullLineTwice) {
    addStats(100);
    addTrigger(QStringLiteral("GSMSDS"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(logText().mid(4, 3),
              (QStringList{QStringLiteral("STKDailyStats Upload : Records Uploaded : 100/100"),
                           QStringLiteral("STKDailyStats Upload : Records Uploaded : 100/100"),
                           QStringLiteral("STKDailyStats Upload : Complete")}));
}

TEST_F(TriggerRun, FailureInTheSecondBatchKeepsTheFirstAndFailsTheTrigger) {
    addStats(250);
    // The head office rejects the 151st row in the order the store returns them.
    const QString bad = testenv::Rows(store, QStringLiteral("SELECT StockCode FROM STKDailyStats WHERE CO = '01' AND "
                                                           "Branch = '001'"))
                            .value(150);
    testenv::Exec(remote, QStringLiteral("CREATE TRIGGER RejectBad BEFORE INSERT ON STKDailyStats WHEN NEW.StockCode = "
                                         "'%1' BEGIN SELECT RAISE(ABORT, 'row rejected by the head office'); END;")
                              .arg(bad));
    addTrigger(QStringLiteral("GSMSDS"), QString());
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    hsc_ReadSvrTrig();
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rrow rejected by the head office"));
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")), QStringLiteral("100"));
    EXPECT_EQ(trigger(1), QStringLiteral("2|Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected by "
                                         "the head office"));
    const QStringList failed = folder.Read("SQL/SQLError-RemoteDB.TXT").split(QStringLiteral("\r\n"));
    ASSERT_EQ(failed.size(), 100);
    EXPECT_TRUE(failed[50].contains(QStringLiteral("StockCode = '%1'").arg(bad)));
    const QStringList log = logText();
    EXPECT_EQ(log.mid(5, 3), (QStringList{QStringLiteral("STKDailyStats Upload - SQL Error. Process Stopped"),
                                          QStringLiteral("[GSMSDS] - Failed to add STKDailyStats data"),
                                          QStringLiteral("[GSMSDS] - Uni.rem_ExecSQL - Error Executing SQL Command. "
                                                         "Reason: row rejected by the head office")}));
}

TEST_F(TriggerRun, StatementQuotesValuesAndSendsNullsAsZeroAndEmpty) {
    testenv::Exec(store, QStringLiteral("INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, "
                                        "SaleQty, Units) VALUES ('01','001','A''B',NULL,202503,7,12.5,NULL);"));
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
    ASSERT_FALSE(hs_Upsert_STKDailyStats());
    ASSERT_TRUE(answers.Finish());
    const QString sent = folder.Read("SQL/SQLError-RemoteDB.TXT");
    const QString keys1 = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'A''B' AND LinkCode = '' "
                                         "AND Period = '202503' AND DayNo = '7'");
    const QString keys2 = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'A''B' AND LinkCode = '' "
                                         "AND Period = '202503' AND Dayno = '7'");
    const QString assigns = QStringLiteral(
        "[SaleQty] = '12.5',[SaleCostex] = '0',[SaleExcl] = '0',[RebateExcl] = '0',[LinkQty] = '0',[Onhand] = '0',"
        "[GrvQty] = '0',[GrvlinkQty] = '0',[GrvTotalExcl] = '0',[GrvRebAmnt] = '0',[ReturnQty] = '0',"
        "[ReturnCostex] = '0',[ReturnExcl] = '0',[PromoQty] = '0',[PromolinkQty] = '0',[PromoCost] = '0',"
        "[Promosale] = '0',[InterQty] = '0',[InterlinkQty] = '0',[InterCost] = '0',[Intersale] = '0',[Units] = '0'");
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

TEST_F(TriggerRun, ErrorEscapingAModuleEndsTheBatchAndLeavesTheTriggerPending) {
    // A source value that does not convert: the store table without type checks.
    testenv::Exec(store, QStringLiteral("DROP TABLE STKDailyStats; CREATE TABLE STKDailyStats (CO, Branch, StockCode, "
                                        "LinkCode, Period, DayNo, SaleQty, SaleCostEx, SaleExcl, RebateExcl, LinkQty, "
                                        "Onhand, GRVQty, GRVlinkQty, GRVTotalExcl, GRVRebAmnt, ReturnQty, ReturnCostEx, "
                                        "ReturnExcl, PromoQty, PromoLinkQty, PromoCost, PromoSale, InterQty, "
                                        "InterLinkQty, InterCost, InterSale, Units);"
                                        "INSERT INTO STKDailyStats (CO, Branch, StockCode, Period, DayNo, Units) VALUES "
                                        "('01','001','X',202503,1,'many');"));
    addTrigger(QStringLiteral("GSMSDS"), QString());
    addTrigger(QStringLiteral("GSMXYZ"), QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1, "Status"), QStringLiteral("0"));
    EXPECT_EQ(trigger(2, "Status"), QStringLiteral("0"));
    EXPECT_EQ(logText().last(), QStringLiteral("SQL Error reading SVRTRIG on [hqhost] HQ\r'many' is not a valid "
                                               "integer value"));
}

TEST_F(TriggerRun, WriteBackCutsQuotesAndKeepsLineBreaks) {
    addTrigger(QStringLiteral("GSMXYZ"), QString());
    const QString longMsg = QStringLiteral("It's\r\nline two ") + QString(250, QLatin1Char('x'));
    EXPECT_TRUE(hsc_UpdateSvrTrig(QStringLiteral("2"), longMsg, 1));
    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT ReturnMsg FROM SVRTrig WHERE RecID = 1")), longMsg.left(200));
}

TEST_F(TriggerRun, FailedWriteBackLeavesTheRowPendingAndTheBatchGoesOn) {
    addTrigger(QStringLiteral("GSMXYZ"), QString());
    addTrigger(QStringLiteral("GSMXYZ"), QString());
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

// The stock master cost and price upload, end to end through the store-trigger
// control on real store, head-office and common databases.
#include "server/upload/stkmaster.h"
#include "uploadtest.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Fixture for the GSMSMT trigger, which uploads STKMaster costs and then STKPrice rows; the
// constructor fixes the server time and the user code expected in DTOUser.
class StkMasterUpload : public testenv::UploadTest {
protected:
    StkMasterUpload() : UploadTest(QStringLiteral("GSMSMT"), QStringLiteral("STKMaster")) {
        // The server is past midnight already: DTODate must come from the server.
        serverTime = QDateTime(QDate(2025, 3, 8), QTime(0, 0, 30));
        userCode = QStringLiteral("SYSUSR");
        anyLogTime = true;
    }

    // count stock items M000.. of a branch in the store (LastCostExcl i + 0.25)
    // and, when atHeadOffice, the same items at the head office with zero costs.
    void addMaster(int count, bool atHeadOffice = true, const QString &branch = QStringLiteral("001")) {
        // Each side is filled in one transaction; the head-office copy carries keys only, so its
        // costs read 0 and its DTO columns stay empty until an upload touches the row, which lets
        // the tests tell updated rows from untouched ones.
        QString storeSql = QStringLiteral("BEGIN;"), hqSql = QStringLiteral("BEGIN;");
        for (int i = 0; i < count; ++i) {
            // Codes are padded to three digits: i = 7 gives M007 and i = 150 gives M150, the row
            // the batch-failure test rejects.
            const QString code = QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
            storeSql += QStringLiteral("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, "
                                       "RebateLastExcl) VALUES ('01','%1','%2','L',%3,1.5);")
                            .arg(branch, code)
                            .arg(i + 0.25);
            hqSql += QStringLiteral("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','%1','%2','L');")
                         .arg(branch, code);
        }
        testenv::Exec(store, storeSql + QStringLiteral("COMMIT;"));
        // Without atHeadOffice the store rows have no partner there, which the missing-item test
        // relies on.
        if (atHeadOffice)
            testenv::Exec(remote, hqSql + QStringLiteral("COMMIT;"));
    }
    // count price rows P000.. of the branch, price code RET, Excl i + 0.5.
    void addPrices(int count) {
        // For example i = 2 inserts P002 with Description 'Item 2' and Excl 2.5; Version 'v1' lets
        // the tests check that it is carried across.
        testenv::ExecRows(store, count, [&](int i) {
            return QStringLiteral("INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Description, Excl, "
                                      "Version) VALUES ('01','001','P%1','L','RET','Item %2',%3,'v1');")
                           .arg(i, 3, 10, QLatin1Char('0'))
                           .arg(i)
                           .arg(i + 0.5);
        });
    }
    // Both tables emptied in the store and at the head office.
    void clearTables() {
        // Both tables are emptied on both sides so each loop case starts from nothing.
        for (const char *t : {"STKMaster", "STKPrice"}) {
            testenv::Exec(store, QStringLiteral("DELETE FROM %1;").arg(QLatin1String(t)));
            testenv::Exec(remote, QStringLiteral("DELETE FROM %1;").arg(QLatin1String(t)));
        }
    }
};

// A blank stock code updates every STKMaster row of the trigger's branch 001: branch 002's row
// keeps zero costs and empty DTO fields, while all three price rows are inserted with the DTO
// stamp.
TEST_F(StkMasterUpload, BlankStockCodeUpdatesEveryItemOfTheBranchAndSendsThePrices) {
    addMaster(2);
    addMaster(1, true, QStringLiteral("002"));  // another branch: never touched
    addPrices(3);
    addTrigger(QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("9|Processed Successfully"));
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT Branch, StockCode, LastCostExcl, RebateLastExcl, DTODate, "
                                                   "DTOTime, DTOUser, DTOMacID FROM STKMaster ORDER BY Branch, StockCode")),
              (QStringList{QStringLiteral("001|M000|0.25|1.5|2025/03/08|10:11:12|SYSUSR|STORE-PC-7"),
                           QStringLiteral("001|M001|1.25|1.5|2025/03/08|10:11:12|SYSUSR|STORE-PC-7"),
                           QStringLiteral("002|M000|0|0||||")}));
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT StockCode, PriceCode, Description, Excl, DTODate, DTOUser, "
                                                   "DTOMacID, Version FROM STKPrice ORDER BY StockCode")),
              (QStringList{QStringLiteral("P000|RET|Item 0|0.5|2025/03/08|SYSUSR|STORE-PC-7|v1"),
                           QStringLiteral("P001|RET|Item 1|1.5|2025/03/08|SYSUSR|STORE-PC-7|v1"),
                           QStringLiteral("P002|RET|Item 2|2.5|2025/03/08|SYSUSR|STORE-PC-7|v1")}));
    // The whole log: the costs step completes before the price step starts, and both run under the
    // one trigger.
    const QStringList expected = {
        QStringLiteral("Reading Local SvrTrig on [TILLHOST] TillDB..."),
        QStringLiteral("Records Found to Process : 1"),
        QStringLiteral("Processing : 1/1 - [GSMSMT]"),
        QStringLiteral("STKMaster Upload - Records: 2"),
        QStringLiteral("STKMaster Upload - Records Uploaded : 2/2"),
        QStringLiteral("STKMaster Upload : Complete"),
        QStringLiteral("STKPrice Upload : Records : 3"),
        QStringLiteral("STKPrice Upload - Records Uploaded : 3/3"),
        QStringLiteral("STKPrice Upload : Complete"),
        QStringLiteral("[GSMSMT] - Processed Successfully"),
        QStringLiteral("1 Records Processed..."),
    };
    EXPECT_EQ(logText(), expected);
}

// After a full first upload the store changes every cost and price, but a trigger for M001 updates
// only that item's cost, while both price rows take the new figures.
TEST_F(StkMasterUpload, GivenStockCodeLimitsTheCostsButResendsEveryPrice) {
    addMaster(3);
    addPrices(2);
    addTrigger(QString());
    hsc_ReadSvrTrig();
    testenv::Exec(store, QStringLiteral("UPDATE STKMaster SET LastCostExcl = 99; UPDATE STKPrice SET Excl = 7, "
                                        "Description = 'Changed';"));
    // Moving the local clock to 11:00 marks the rows written by the second pass through their
    // DTOTime.
    platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(11, 0, 0)));
    addTrigger(QStringLiteral("M001"));
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(2), QStringLiteral("9|Processed Successfully"));
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT StockCode, LastCostExcl, DTOTime FROM STKMaster ORDER BY 1")),
              (QStringList{QStringLiteral("M000|0.25|10:11:12"), QStringLiteral("M001|99|11:00:00"),
                           QStringLiteral("M002|2.25|10:11:12")}));
    // The existing price rows are updated in place: no second row per key.
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT RECID, StockCode, Description, Excl, DTOTime FROM STKPrice "
                                                   "ORDER BY 1")),
              (QStringList{QStringLiteral("1|P000|Changed|7|11:00:00"), QStringLiteral("2|P001|Changed|7|11:00:00")}));
    // One master row is read for M001, while both price rows are read.
    EXPECT_TRUE(logText().contains(QStringLiteral("STKMaster Upload - Records: 1")));
    EXPECT_TRUE(logText().contains(QStringLiteral("STKPrice Upload : Records : 2")));
}

// The costs step only updates existing rows, so an item missing at the head office is skipped
// without failing the trigger, while its price row is still inserted.
TEST_F(StkMasterUpload, StockItemMissingAtTheHeadOfficeIsNotCreated) {
    addMaster(1, false);
    addPrices(1);
    addTrigger(QStringLiteral("M000"));
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("9|Processed Successfully"));
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKMaster")), QStringLiteral("0"));
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKPrice")), QStringLiteral("1"));
}

TEST_F(StkMasterUpload, MissingSourceRowsFailTheTriggerWithTheirTable) {
    struct Case {
        const char *name;
        int masterRows, priceRows;
        const char *stockCode;
        const char *message;
        int committedCosts;
    };
    // The message names the table whose read came up empty; in the third case the costs step has
    // already committed its row before the price read finds nothing.
    const Case cases[] = {
        {"no such stock item", 1, 1, "M999", "Source STKMaster Data not Found : M999", 0},
        {"no stock item at all, blank key", 0, 1, "", "Source STKMaster Data not Found : ", 0},
        {"costs found but no price", 1, 0, "M000", "Source STKPrice Data not Found : M000", 1},
    };
    // clearTables leaves the trigger rows alone, so each case's trigger is read by this running
    // count.
    int recId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        addMaster(c.masterRows);
        addPrices(c.priceRows);
        LogMemo->Clear();
        addTrigger(QLatin1String(c.stockCode));
        hsc_ReadSvrTrig();
        EXPECT_EQ(trigger(++recId), QStringLiteral("2|") + QLatin1String(c.message));
        EXPECT_TRUE(logText().contains(QStringLiteral("[GSMSMT] - ") + QLatin1String(c.message)));
        // These failures happen while reading, so no "Failed to add" line is logged.
        EXPECT_FALSE(logText().join(QLatin1Char('\n')).contains(QStringLiteral("Failed to add")));
        // Only rows stamped by an upload carry DTOUser SYSUSR, since the head-office rows from
        // addMaster leave it empty.
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKMaster WHERE DTOUser = 'SYSUSR'")).toInt(),
                  c.committedCosts);
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKPrice")), QStringLiteral("0"));
    }
}

TEST_F(StkMasterUpload, ReadErrorNamesTheTableAndTheDatabaseMessage) {
    addMaster(1);
    // The costs read succeeds, but the price read then fails on the missing table.
    testenv::Exec(store, QStringLiteral("DROP TABLE STKPrice;"));
    addTrigger(QString());
    hsc_ReadSvrTrig();
    const QString status = trigger(1);
    EXPECT_TRUE(status.startsWith(QStringLiteral("2|SQL Error Reading : STKPrice\r"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("STKPrice"), Qt::CaseInsensitive));
    // The log carries the status text without its leading "2|".
    EXPECT_TRUE(logText().contains(QStringLiteral("[GSMSMT] - ") + status.mid(2)));
}

TEST_F(StkMasterUpload, BatchesOfAHundredWithProgressLines) {
    struct Case {
        int rows;
        QStringList progress;
    };
    const Case cases[] = {
        {100, {QStringLiteral("100/100"), QStringLiteral("100/100")}},
        {250, {QStringLiteral("100/250"), QStringLiteral("200/250"), QStringLiteral("250/250")}},
    };
    int recId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        clearTables();
        addMaster(c.rows);
        addPrices(c.rows);
        LogMemo->Clear();
        addTrigger(QString());
        hsc_ReadSvrTrig();
        EXPECT_EQ(trigger(++recId), QStringLiteral("9|Processed Successfully"));
        QStringList expected{QStringLiteral("STKMaster Upload - Records: %1").arg(c.rows)};
        for (const QString &p : c.progress)
            expected << QStringLiteral("STKMaster Upload - Records Uploaded : ") + p;
        expected << QStringLiteral("STKMaster Upload : Complete") << QStringLiteral("STKPrice Upload : Records : %1").arg(c.rows);
        for (const QString &p : c.progress)
            expected << QStringLiteral("STKPrice Upload - Records Uploaded : ") + p;
        expected << QStringLiteral("STKPrice Upload : Complete");
        // mid(3, ...) skips the three opening lines of the trigger loop, up to and including the
        // "Processing" line.
        EXPECT_EQ(logText().mid(3, expected.size()), expected);
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKMaster WHERE DTOUser = 'SYSUSR'")).toInt(),
                  c.rows);
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKPrice")).toInt(), c.rows);
    }
}

TEST_F(StkMasterUpload, FailureInTheSecondBatchKeepsTheFirstAndStopsTheStep) {
    struct Case {
        const char *table;      // where the head office rejects the 151st row
        const char *event;
        int masterRows, priceRows;
        QStringList lines;      // logged after the failing execute
        int costs, prices;      // committed at the head office
    };
    // The rejected row is M150 on UPDATE or P150 on INSERT; when the costs step fails, the price
    // step never runs and no "Failed to add" line appears, while a price failure keeps the one
    // committed cost row.
    const Case cases[] = {
        {"STKMaster", "UPDATE", 250, 1,
         {QStringLiteral("STKMaster Upload - SQL Error. Process Stopped"),
          QStringLiteral("[GSMSMT] - Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected")},
         100, 0},
        {"STKPrice", "INSERT", 1, 250,
         {QStringLiteral("STKPrice Upload - SQL Error. Process Stopped"),
          QStringLiteral("[GSMSMT] - Failed to add STKPrice data"),
          QStringLiteral("[GSMSMT] - Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected")},
         1, 100},
    };
    int recId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        clearTables();
        // Any RejectBad trigger left at the head office by the previous case is dropped before
        // rejectRow sets this case's rejection.
        testenv::Exec(remote, QStringLiteral("DROP TRIGGER IF EXISTS RejectBad;"));
        addMaster(c.masterRows);
        addPrices(c.priceRows);
        // Index 3 of the table name is the letter after "STK".
        const QString bad = QLatin1Char(c.table[3]) + QStringLiteral("150");  // M150 or P150
        rejectRow(QLatin1String(c.table), QLatin1String(c.event), QStringLiteral("StockCode"), bad,
                  QStringLiteral("row rejected"));
        LogMemo->Clear();
        addTrigger(QString());
        ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
        hsc_ReadSvrTrig();
        ASSERT_TRUE(answers.Finish()) << logText().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rrow rejected"));
        EXPECT_EQ(trigger(++recId),
                  QStringLiteral("2|Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected"));
        const QStringList log = logText();
        // The stop line is found by its text because the lines before it differ between the cases;
        // the line just before it must be the first batch's 100/250.
        const qsizetype stop = log.indexOf(c.lines.first());
        ASSERT_GE(stop, 0) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(log.mid(stop, c.lines.size()), c.lines);
        EXPECT_EQ(log.value(stop - 1), QStringLiteral("%1 Upload - Records Uploaded : 100/250")
                                           .arg(QLatin1String(c.table)));
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKMaster WHERE DTOUser = 'SYSUSR'")).toInt(),
                  c.costs);
        EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKPrice")).toInt(), c.prices);
        // The failed batch is the second hundred, saved whole.
        const QStringList failed = sentLines();
        ASSERT_EQ(failed.size(), 100);
        // Index 50 of the failed batch, rows 100 to 199, is row 150, the rejected one.
        EXPECT_TRUE(failed[50].contains(QStringLiteral("StockCode = '%1'").arg(bad)));
    }
}

// The statements as sent: a successful batch leaves no file, so each one is
// read back from the error file of an execute made to fail.
TEST_F(StkMasterUpload, StatementsQuoteEveryValueAndSendNullsAsEmptyAndZero) {
    // These rows test quoting and nulls: apostrophes in StockCode, Description and Pricerule are
    // doubled, NULL figures are sent as '0', NULL text as '', 1e-7 as '1E-7', and the second price
    // row has an empty LinkCode.
    testenv::Exec(store, QStringLiteral(
        "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl, "
        "BuyCostExcl, BuyCostIncl, RebateAvgExcl, RebateLastExcl) VALUES ('01','001','A''B','L1',12.5,NULL,0.1,3,4,5,6,-7.25);"
        "INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Description, FromDate, ToDate, Excl, Incl, "
        "Mup, Pricerule, Version) VALUES ('01','001','A''B','L1','RET','Tom''s tin','2025/01/01',NULL,10.5,NULL,"
        "1e-7,'R''1',NULL);"
        "INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Description, Version) "
        "VALUES ('01','001','X','','RET',NULL,NULL);"));
    setTrigRow();
    // With both head-office tables dropped, every execute fails and leaves its statements to be
    // read; the two OK clicks answer the two error boxes.
    testenv::Exec(remote, QStringLiteral("DROP TABLE STKMaster; DROP TABLE STKPrice;"));
    ModalAnswerer answers{ClickButton(QStringLiteral("OK")), ClickButton(QStringLiteral("OK"))};

    // The read and write steps are called one at a time, and each failing write returns false.
    ASSERT_TRUE(hs_Read_STKMaster());
    ASSERT_FALSE(hs_Update_STKMaster());
    // The cost statement is a plain UPDATE with no insert branch, which is why a missing item is
    // never created; its keys omit PriceCode.
    EXPECT_EQ(sentStatements(),
              QStringLiteral("UPDATE STKMaster SET [LastCostExcl] = '12.5',[LastCostIncl] = '0',[AvgCostExcl] = '0.1',"
                             "[AvgCostIncl] = '3',[BuyCostExcl] = '4',[BuyCostIncl] = '5',[RebateAvgExcl] = '6',"
                             "[RebateLastExcl] = '-7.25',[DTODate] = '2025/03/08',[DTOTime] = '10:11:12',"
                             "[DTOUser] = 'SYSUSR',[DTOMacID] = 'STORE-PC-7' WHERE CO = '01' AND Branch = '001' AND "
                             "StockCode = 'A''B' AND LinkCode = 'L1' ;"));

    ASSERT_TRUE(hs_Read_STKPrice());
    ASSERT_FALSE(hs_Upsert_STKPrice());
    ASSERT_TRUE(answers.Finish());
    // One statement per price row, two in all.
    const QStringList sent = sentLines();
    ASSERT_EQ(sent.size(), 2);
    const QString keys = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'A''B' AND "
                                        "LinkCode = 'L1' AND PriceCode = 'RET'");
    // The DTO stamp sent with every price row: server date, local time, user code and machine id.
    const QString who = QStringLiteral("'2025/03/08','10:11:12','SYSUSR','STORE-PC-7'");
    EXPECT_EQ(sent[0],
              QStringLiteral("IF EXISTS ( SELECT RECID FROM STKPrice WITH (NOLOCK)") + keys +
                  QStringLiteral(" ) UPDATE STKPrice SET [Description] = 'Tom''s tin',[FromDate] = '2025/01/01',"
                                 "[ToDate] = '',[Excl] = '10.5',[Incl] = '0',[Mup] = '1E-7',[Gp] = '0',[Discp] = '0',"
                                 "[Discv] = '0',[Maxdiscp] = '0',[Maxdiscv] = '0',[Mingp] = '0',[Pricerule] = 'R''1',"
                                 "[Rounding] = '',[Defaultmup] = '0',[Defaultgp] = '0',[DTODate] = '2025/03/08',"
                                 "[DTOTime] = '10:11:12',[DTOUser] = 'SYSUSR',[DTOMacID] = 'STORE-PC-7',"
                                 "[Version] = ''") +
                  keys +
                  QStringLiteral(" ELSE INSERT INTO STKPrice ( [CO], [Branch], [StockCode], [LinkCode], [PriceCode], "
                                 "[Description], [FromDate],  [ToDate], [Excl], [Incl], [Mup], [Gp], [Discp], [Discv], "
                                 "[Maxdiscp], [Maxdiscv],  [Mingp], [Pricerule], [Rounding], [Defaultmup], [Defaultgp], "
                                 "[DTODate], [DTOTime],  [DTOUser], [DTOMacID], [Version]    ) VALUES ( '01','001',"
                                 "'A''B','L1','RET','Tom''s tin','2025/01/01','','10.5','0','1E-7','0','0','0','0','0',"
                                 "'0','R''1','','0','0',") +
                  who + QStringLiteral(",'') ;"));
    // The second row's NULL Description is sent as an empty string, like its empty LinkCode.
    EXPECT_TRUE(sent[1].contains(QStringLiteral("[Description] = '',")));
    EXPECT_TRUE(sent[1].endsWith(QStringLiteral("( '01','001','X','','RET','','','','0','0','0','0','0','0','0','0',"
                                                "'0','','','0','0',") +
                                 who + QStringLiteral(",'') ;")));
}

} // namespace

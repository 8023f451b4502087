// The stock balance upload, end to end through the store-trigger control on
// real store, head-office and common databases.
#include "server/upload/stkbalance.h"
#include "uploadtest.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Fixture for the stock balance upload; the server time and user set here determine the DTODate
// and DTOUser audit columns of every row sent.
class StkBalanceUpload : public testenv::UploadTest {
protected:
    StkBalanceUpload() : UploadTest(QStringLiteral("GSMBAL"), QStringLiteral("STKBalance")) {
        // The server is past midnight already: DTODate must come from the server.
        serverTime = QDateTime(QDate(2025, 3, 8), QTime(0, 0, 30));
        // userCode becomes DTOUser in every row sent.
        userCode = QStringLiteral("SYSUSR");
        anyLogTime = true;
    }

    // count balance rows B000.. in warehouse W1, Onhand i + 0.5, Onhand31 i.
    void addBalances(int count, const QString &branch = QStringLiteral("001")) {
        // Row i has StockCode B plus i padded to three digits, so i = 7 gives B007 with Onhand 7.5
        // and Onhand31 7.
        testenv::ExecRows(store, count, [&](int i) {
            return QStringLiteral("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, Onhand31) "
                                      "VALUES ('01','%1','B%2','L',202503,'W1',%3,%4);")
                           .arg(branch)
                           .arg(i, 3, 10, QLatin1Char('0'))
                           .arg(i + 0.5)
                           .arg(i);
        });
    }
    // Empties both sides and drops the RejectBad trigger if an earlier case left it, so one case's
    // rejection cannot fail the next.
    void clearTables() {
        testenv::Exec(store, QStringLiteral("DELETE FROM STKBalance;"));
        testenv::Exec(remote, QStringLiteral("DELETE FROM STKBalance; DROP TRIGGER IF EXISTS RejectBad;"));
    }
};

TEST_F(StkBalanceUpload, InsertsThenUpdatesEveryRowOfTheBranchKeepingLinkCodeAndPeriod) {
    // Two warehouses of branch 001 plus one row of branch 002, which the upload must leave out.
    testenv::Exec(store, QStringLiteral(
        "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, Binloc1, Onhand01, Damaged, Cases, "
        "Weight) VALUES ('01','001','A1','L',202503,'W1',5,'R1',1.5,2,3,4.25),"
        "('01','001','A1','L',202503,'W2',6,'R2',0,0,0,0),"
        "('01','002','A1','L',202503,'W1',9,'',0,0,0,0);"));
    addTrigger(QStringLiteral("ZZZ"));  // the stock code does not narrow the upload
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("9|Processed Successfully"));
    // Ordering by WH lists the two branch-001 rows in a stable order.
    const QString columns = QStringLiteral("SELECT Branch, StockCode, WH, LinkCode, AP, Onhand, Binloc1, Onhand01, "
                                           "Damaged, Cases, Weight, DTODate, DTOTime, DTOUser, DTOMacID FROM STKBalance "
                                           "ORDER BY WH");
    // DTODate 2025/03/08 comes from the server time set in the constructor, while DTOTime is
    // 10:11:12; DTOMacID marks each row as inserted.
    EXPECT_EQ(testenv::Rows(remote, columns),
              (QStringList{QStringLiteral("001|A1|W1|L|202503|5|R1|1.5|2|3|4.25|2025/03/08|10:11:12|SYSUSR|QXServer Insert"),
                           QStringLiteral("001|A1|W2|L|202503|6|R2|0|0|0|0|2025/03/08|10:11:12|SYSUSR|QXServer Insert")}));
    const QStringList expected = {
        QStringLiteral("Reading Local SvrTrig on [TILLHOST] TillDB..."),
        QStringLiteral("Records Found to Process : 1"),
        QStringLiteral("Processing : 1/1 - [GSMBAL]"),
        QStringLiteral("STKBalance Upload : Records : 2"),
        QStringLiteral("STKBalance Upload : Records Uploaded : 2/2"),
        QStringLiteral("STKBalance Upload : Complete"),
        QStringLiteral("[GSMBAL] - Processed Successfully"),
        QStringLiteral("1 Records Processed..."),
    };
    // The whole log, including the local trigger read and record count that come before the
    // upload's own lines.
    EXPECT_EQ(logText(), expected);

    // Another link code and period for the same item and warehouse update the one row.
    testenv::Exec(store, QStringLiteral("UPDATE STKBalance SET LinkCode = 'L9', AP = 202504, Onhand = 8, Cases = 7 "
                                        "WHERE Branch = '001';"));
    // The local clock now reads 2025/03/07 11:00:00. DTOTime follows it, while DTODate stays
    // 2025/03/08 from the server.
    platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(11, 0, 0)));
    addTrigger();
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(2), QStringLiteral("9|Processed Successfully"));
    // Onhand and Cases are updated, but LinkCode and AP keep L and 202503, because the update
    // matches on company, branch, stock code and warehouse and sets neither column.
    EXPECT_EQ(testenv::Rows(remote, columns),
              (QStringList{QStringLiteral("001|A1|W1|L|202503|8|R1|1.5|2|7|4.25|2025/03/08|11:00:00|SYSUSR|QXServer Update"),
                           QStringLiteral("001|A1|W2|L|202503|8|R2|0|0|7|0|2025/03/08|11:00:00|SYSUSR|QXServer Update")}));
}

// The only store row belongs to branch 002, so the branch-001 trigger finds nothing.
TEST_F(StkBalanceUpload, NoRowsOrAReadErrorFailTheTrigger) {
    addBalances(1, QStringLiteral("002"));  // another branch only
    addTrigger();
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("2|Source Balance Data not Found"));
    // Two lines are logged: a general not-found line, then the trigger's own message.
    EXPECT_EQ(logText().mid(3, 2), (QStringList{QStringLiteral("[GSMBAL] - Source Data not Found"),
                                                QStringLiteral("[GSMBAL] - Source Balance Data not Found")}));
    EXPECT_EQ(headOfficeCount(), QStringLiteral("0"));

    // Dropping the table turns the second run into a read error.
    testenv::Exec(store, QStringLiteral("DROP TABLE STKBalance;"));
    LogMemo->Clear();
    addTrigger();
    hsc_ReadSvrTrig();
    const QString status = trigger(2);
    // The status is 2 followed by the read-error prefix, a carriage return and the database's
    // text; only the fact that there is more text after the prefix is checked.
    EXPECT_TRUE(status.startsWith(QStringLiteral("2|SQL Error Reading : STKBalance\r"))) << status.toStdString();
    EXPECT_GT(status.size(), QStringLiteral("2|SQL Error Reading : STKBalance\r").size());
    // The log line carries the same text as the status, minus its "2|".
    EXPECT_EQ(logText().value(3), status.mid(2));
    // A read error stops before any upload, so no "Failed to add" line appears.
    EXPECT_FALSE(logText().join(QLatin1Char('\n')).contains(QStringLiteral("Failed to add")));
}

TEST_F(StkBalanceUpload, BatchesOfAHundredWithProgressLines) {
    struct Case {
        int rows;
        QStringList progress;
    };
    // 100 rows log 100/100 twice, the second for the final execute of an empty buffer; 250 rows
    // log after 100, 200 and the last 50.
    const Case cases[] = {
        {100, {QStringLiteral("100/100"), QStringLiteral("100/100")}},
        {250, {QStringLiteral("100/250"), QStringLiteral("200/250"), QStringLiteral("250/250")}},
    };
    // Trigger rows accumulate across cases, so each case reads the status of the next row number.
    int recId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        clearTables();
        addBalances(c.rows);
        LogMemo->Clear();
        addTrigger();
        hsc_ReadSvrTrig();
        EXPECT_EQ(trigger(++recId), QStringLiteral("9|Processed Successfully"));
        QStringList expected{QStringLiteral("STKBalance Upload : Records : %1").arg(c.rows)};
        for (const QString &p : c.progress)
            expected << QStringLiteral("STKBalance Upload : Records Uploaded : ") + p;
        expected << QStringLiteral("STKBalance Upload : Complete");
        // Only the upload's lines are compared, after the three lines that precede them.
        EXPECT_EQ(logText().mid(3, expected.size()), expected);
        EXPECT_EQ(headOfficeCount().toInt(), c.rows);
    }
}

// A rejected row fails its whole batch of a hundred but leaves the earlier batches committed.
TEST_F(StkBalanceUpload, FailedBatchKeepsTheBatchesBeforeItAndFailsTheTrigger) {
    struct Case {
        int rejected;   // the head office rejects this row (0-based, store order)
        int committed;
        const char *lastProgress;
    };
    // Row 150 lies in the second batch (rows 100 to 199), so 100 rows stay committed. Row 220 lies
    // in the third (200 to 249), so 200 stay.
    const Case cases[] = {{150, 100, "100/250"}, {220, 200, "200/250"}};
    int recId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rejected);
        clearTables();
        addBalances(250);
        // The same three-digit form as addBalances, e.g. row 150 gives B150.
        const QString bad = QStringLiteral("B%1").arg(c.rejected, 3, 10, QLatin1Char('0'));
        // Head-office inserts whose StockCode is the bad code are refused with the reason "row
        // rejected".
        rejectRow(table, QStringLiteral("INSERT"), QStringLiteral("StockCode"), bad, QStringLiteral("row rejected"));
        LogMemo->Clear();
        addTrigger();
        ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
        hsc_ReadSvrTrig();
        ASSERT_TRUE(answers.Finish());
        EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rrow rejected"));
        EXPECT_EQ(trigger(++recId),
                  QStringLiteral("2|Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected"));
        EXPECT_EQ(headOfficeCount().toInt(), c.committed);
        const QStringList log = logText();
        const qsizetype stop = log.indexOf(QStringLiteral("STKBalance Upload - SQL Error. Process Stopped"));
        ASSERT_GT(stop, 0);
        // The line just before the stop line is the progress of the last batch that succeeded.
        EXPECT_EQ(log.value(stop - 1), QStringLiteral("STKBalance Upload : Records Uploaded : ") +
                                           QLatin1String(c.lastProgress));
        EXPECT_EQ(log.mid(stop + 1, 2),
                  (QStringList{QStringLiteral("[GSMBAL] - Failed to add STKBalance data"),
                               QStringLiteral("[GSMBAL] - Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row "
                                              "rejected")}));
        const QStringList failed = sentLines();
        // The failed batch holds at most 100 statements. It holds 100 when rejected at 150, but
        // only the 50 remaining rows (250 - 200) when rejected at 220.
        EXPECT_EQ(failed.size(), 250 - c.committed < 100 ? 250 - c.committed : 100);
        // The rejected row sits at index rejected - committed in the failed batch (50 and 20 in
        // the two cases), given that rows are read in the order B000 onward.
        EXPECT_TRUE(failed[c.rejected - c.committed].contains(QStringLiteral("StockCode = '%1'").arg(bad)));
    }
}

// The statement as sent: a successful batch leaves no file, so it is read
// back from the error file of an execute made to fail.
TEST_F(StkBalanceUpload, StatementQuotesEveryValueAndSendsNullsAsEmptyAndZero) {
    // One row mixing quotes in keys and text, NULLs in numeric and text columns, a negative and a
    // very small number.
    testenv::Exec(store, QStringLiteral(
        "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, SalesOrder, Lastsupplier, "
        "LastQuantity, Lastinvoiceno, LastGRVNo, Binloc1, Binloc2, Onhand02, Onhand31, Damaged, Cases, Weight) VALUES "
        "('01','001','A''B','L1',NULL,'W1',12.5,-3,'Sup''s',NULL,'INV1',NULL,'Row ''7''',NULL,0.25,31,NULL,NULL,1e-7);"));
    setTrigRow();
    ASSERT_TRUE(hs_Read_STKBalance());
    // Dropping the head-office table makes the execute fail, which leaves the statement to be read
    // back.
    testenv::Exec(remote, QStringLiteral("DROP TABLE STKBalance;"));
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    ASSERT_FALSE(hs_Upsert_STKBalance());
    ASSERT_TRUE(answers.Finish());

    // The keys are company, branch, stock code and warehouse, with the quote in A'B doubled.
    const QString keys = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'A''B' AND WH = 'W1'");
    QString onhandDays, onhandDayValues;
    // Only Onhand02 and Onhand31 carry values; the other 29 days go as '0'. Each entry ends in a
    // comma because Damaged follows the day columns in both lists.
    for (int day = 1; day <= 31; ++day) {
        const QString value = day == 2 ? QStringLiteral("0.25") : day == 31 ? QStringLiteral("31") : QStringLiteral("0");
        onhandDays += QStringLiteral("[Onhand%1] = '%2',").arg(day, 2, 10, QLatin1Char('0')).arg(value);
        onhandDayValues += QStringLiteral("'%1',").arg(value);
    }
    // The update sets measures and audit columns but not the keys, LinkCode or AP. NULL AP,
    // LastQuantity, LastGRVNo, Damaged and Cases go as '0', NULL Binloc2 as '', and 1e-7 is
    // written as 1E-7.
    const QString expected =
        QStringLiteral("IF EXISTS ( SELECT RecID FROM STKBalance WITH (NOLOCK)") + keys +
        QStringLiteral(" ) UPDATE STKBalance SET [Onhand] = '12.5',[SalesOrder] = '-3',[PurOrder] = '0',[Laybye] = '0',"
                       "[Dispatch] = '0',[Consignment] = '0',[Unpacked] = '0',[Intransit] = '0',"
                       "[Lastsupplier] = 'Sup''s',[LastQuantity] = '0',[LastCostExcl] = '0',[Lastinvoiceno] = 'INV1',"
                       "[LastGRVNo] = '0',[Binloc1] = 'Row ''7''',[Binloc2] = '',[Binloc3] = '',[Binloc4] = '',"
                       "[Binloc5] = '',[DTODate] = '2025/03/08',[DTOTime] = '10:11:12',[DTOUser] = 'SYSUSR',"
                       "[DTOMacID] = 'QXServer Update',") +
        onhandDays + QStringLiteral("[Damaged] = '0',[Cases] = '0',[Weight] = '1E-7'") + keys +
        QStringLiteral(" ELSE INSERT INTO STKBalance ( [CO], [Branch], [StockCode], [LinkCode], [AP], [Wh], [Onhand], "
                       "[SalesOrder],  [PurOrder], [Laybye], [Dispatch], [Consignment], [Unpacked], [Intransit], "
                       "[Lastsupplier],  [LastQuantity], [LastCostExcl], [Lastinvoiceno], [LastGRVNo], [Binloc1], "
                       "[Binloc2],  [Binloc3], [Binloc4], [Binloc5], [DTODate], [DTOTime], [DTOUser], [DTOMacID],  "
                       "[Onhand01], [Onhand02], [Onhand03], [Onhand04], [Onhand05], [Onhand06], [Onhand07],  "
                       "[Onhand08], [Onhand09], [Onhand10], [Onhand11], [Onhand12], [Onhand13], [Onhand14],  "
                       "[Onhand15], [Onhand16], [Onhand17], [Onhand18], [Onhand19], [Onhand20], [Onhand21],  "
                       "[Onhand22], [Onhand23], [Onhand24], [Onhand25], [Onhand26], [Onhand27], [Onhand28],  "
                       "[Onhand29], [Onhand30], [Onhand31], [Damaged], [Cases], [Weight]    ) VALUES ( "
                       "'01','001','A''B','L1','0','W1','12.5','-3','0','0','0','0','0','0','Sup''s','0','0','INV1',"
                       "'0','Row ''7''','','','','','2025/03/08','10:11:12','SYSUSR','QXServer Insert',") +
        onhandDayValues + QStringLiteral("'0','0','1E-7') ;");
    EXPECT_EQ(sentStatements(), expected);
}

} // namespace

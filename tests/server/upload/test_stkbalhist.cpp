// The stock balance history upload, end to end through the store-trigger
// control on real store, head-office and common databases.
#include "server/upload/stkbalhist.h"
#include "uploadtest.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Fixture for the stock balance history upload, whose rows are keyed by period (AP) as well as
// company, branch, stock code and warehouse.
class BalHistUpload : public testenv::UploadTest {
protected:
    BalHistUpload() : UploadTest(QStringLiteral("GSMBLH"), QStringLiteral("STKBalHist")) {
        // userCode supplies DTOUser for the first run below.
        userCode = QStringLiteral("SYSADM");
    }

    // count rows of period ap, stock <prefix><i>, warehouse W1, Onhand i + 0.25, Cases i.
    void addHist(int count, int ap = 202503, const QString &prefix = QStringLiteral("S")) {
        // %2 appears twice, so both the StockCode suffix and Cases take i; with the defaults, i =
        // 3 gives S3 in period 202503 with Onhand 3.25 and Cases 3.
        testenv::ExecRows(store, count, [&](int i) {
            return QStringLiteral("INSERT INTO STKBalHist (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, Cases) "
                                      "VALUES ('01','001','%1%2','L',%3,'W1',%4,%2);")
                           .arg(prefix)
                           .arg(i)
                           .arg(ap)
                           .arg(i + 0.25);
        });
    }
};

TEST_F(BalHistUpload, InsertsThenUpdatesWithTheAuditColumnsAndWritesTheOutcomeBack) {
    // Two rows of period 202503 and one of 202502, whose code S0 repeats the first row's.
    addHist(2);
    addHist(1, 202502);
    // The key 202503 selects only that period's two rows.
    addTrigger(QStringLiteral("202503"));
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("9|Processed Successfully"));
    EXPECT_EQ(logText().mid(2), (QStringList{QStringLiteral("Processing : 1/1 - [GSMBLH]"),
                                             QStringLiteral("STKBalHist Upload : Records : 2"),
                                             QStringLiteral("STKBalHist Upload : Records Uploaded : 2/2"),
                                             QStringLiteral("STKBalHist Upload : Complete"),
                                             QStringLiteral("[GSMBLH] - Processed Successfully"),
                                             QStringLiteral("1 Records Processed...")}));
    const char *columns = "SELECT StockCode, LinkCode, AP, WH, Onhand, Cases, DTODate, DTOTime, DTOUser, DTOMacID "
                          "FROM STKBalHist ORDER BY AP, StockCode, WH";
    // With no clocks set in this test, the audit columns read 2025/03/07 10:11:12 and the
    // fixture's user.
    EXPECT_EQ(testenv::Rows(remote, QLatin1String(columns)),
              (QStringList{QStringLiteral("S0|L|202503|W1|0.25|0|2025/03/07|10:11:12|SYSADM|QXServer Insert"),
                           QStringLiteral("S1|L|202503|W1|1.25|1|2025/03/07|10:11:12|SYSADM|QXServer Insert")}));

    // Later, by another user: the rows of every period; S0 has changed and
    // has a second warehouse, which is a row of its own.
    testenv::Exec(store, QStringLiteral("UPDATE STKBalHist SET LinkCode = 'NEW', Onhand = 8.5 WHERE StockCode = 'S0' "
                                        "AND AP = 202503;"
                                        "INSERT INTO STKBalHist (CO, Branch, StockCode, AP, WH, Onhand) "
                                        "VALUES ('01','001','S0',202503,'W2',3);"));
    // The engine and local clocks differ by half an hour; DTOTime 08:30:05 below shows that the
    // time comes from the local clock.
    platform::FixEngineClock(QDateTime(QDate(2025, 3, 9), QTime(8, 0, 0)));
    platform::FixLocalClock(QDateTime(QDate(2025, 3, 9), QTime(8, 30, 5)));
    // The global UserCode, not the fixture's userCode, now supplies DTOUser.
    UserCode = QStringLiteral("CLERK");
    addTrigger(QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(2), QStringLiteral("9|Processed Successfully"));
    // S0 of 202502 is new and inserted. S0 W1 of 202503 is updated with Onhand 8.5 but keeps
    // LinkCode L. The W2 row is inserted with an empty LinkCode. S1 is sent again as an update.
    EXPECT_EQ(testenv::Rows(remote, QLatin1String(columns)),
              (QStringList{QStringLiteral("S0|L|202502|W1|0.25|0|2025/03/09|08:30:05|CLERK|QXServer Insert"),
                           QStringLiteral("S0|L|202503|W1|8.5|0|2025/03/09|08:30:05|CLERK|QXServer Update"),
                           QStringLiteral("S0||202503|W2|3|0|2025/03/09|08:30:05|CLERK|QXServer Insert"),
                           QStringLiteral("S1|L|202503|W1|1.25|1|2025/03/09|08:30:05|CLERK|QXServer Update")}));
}

// The key selects a period and the trigger's company selects rows; a trigger matching nothing
// fails with a message naming its key.
TEST_F(BalHistUpload, TheKeyIsThePeriodAndEmptyMeansEveryPeriod) {
    addHist(3);
    addHist(2, 202502, QStringLiteral("P"));
    struct Case {
        const char *co;
        const char *key;
        int rows;
        const char *message;
    };
    // Three rows in 202503 and two in 202502, five in all. "2025" matches no period, so the key is
    // compared whole rather than as a prefix.
    const Case cases[] = {
        {"01", "202503", 3, ""},
        {"01", "202502", 2, ""},
        {"01", "", 5, ""},
        {"01", "202504", 0, "Source Data not Found : 202504"},
        {"01", "2025", 0, "Source Data not Found : 2025"},
        {"09", "", 0, "Source Data not Found : "},   // the trigger's company selects
    };
    for (const Case &c : cases) {
        testenv::Exec(remote, QStringLiteral("DELETE FROM STKBalHist;"));
        LogMemo->Clear();
        // The trigger row carries both the key and the company code.
        setTrigRow(QLatin1String(c.key), QLatin1String(c.co));
        TrigResultMsg.clear();
        // The process step succeeds only when rows were found.
        EXPECT_EQ(hs_Process_STKBalHist(), c.rows > 0) << c.key;
        EXPECT_EQ(headOfficeRows(), c.rows) << c.key;
        EXPECT_EQ(TrigResultMsg, QLatin1String(c.message)) << c.key;
        // On not-found, the message with the trigger-code prefix is the only log line.
        if (c.rows == 0)
            EXPECT_EQ(logText(), QStringList{QStringLiteral("[GSMBLH] - ") + QLatin1String(c.message)}) << c.key;
    }
}

TEST_F(BalHistUpload, AReadErrorIsTheTriggersMessage) {
    testenv::Exec(store, QStringLiteral("DROP TABLE STKBalHist;"));
    setTrigRow(QString());
    EXPECT_FALSE(hs_Process_STKBalHist());
    EXPECT_TRUE(TrigResultMsg.startsWith(QStringLiteral("SQL Error Reading : STKBalHist\r"))) << TrigResultMsg.toStdString();
    EXPECT_EQ(logText(), QStringList{TrigResultMsg});
}

// A hundred statements go out per execute, with a progress line even for a final execute whose
// buffer is empty.
TEST_F(BalHistUpload, BatchesOfAHundredWithProgressLines) {
    struct Case {
        int rows;
        QStringList progress;
    };
    // 200 rows log 200/200 twice; a single row logs 1/1 once.
    const Case cases[] = {
        {250, {"100/250", "200/250", "250/250"}},
        {200, {"100/200", "200/200", "200/200"}},   // the final execute of the empty buffer
        {1, {"1/1"}},
    };
    for (const Case &c : cases) {
        testenv::Exec(store, QStringLiteral("DELETE FROM STKBalHist;"));
        testenv::Exec(remote, QStringLiteral("DELETE FROM STKBalHist;"));
        addHist(c.rows);
        LogMemo->Clear();
        setTrigRow(QStringLiteral("202503"));
        EXPECT_TRUE(hs_Process_STKBalHist());
        QStringList expected{QStringLiteral("STKBalHist Upload : Records : %1").arg(c.rows)};
        for (const QString &p : c.progress)
            expected << QStringLiteral("STKBalHist Upload : Records Uploaded : ") + p;
        expected << QStringLiteral("STKBalHist Upload : Complete");
        EXPECT_EQ(logText(), expected) << c.rows;
        EXPECT_EQ(headOfficeRows(), c.rows);
    }
}

TEST_F(BalHistUpload, FailureInTheSecondBatchKeepsTheFirstAndFailsTheTrigger) {
    addHist(250);
    // The 151st stock code in the store's own order; the counts below hold when that row falls in
    // the upload's second batch.
    const QString bad =
        testenv::Rows(store, QStringLiteral("SELECT StockCode FROM STKBalHist WHERE CO = '01' AND Branch = '001'"))
            .value(150);
    rejectAtHeadOffice(bad);
    addTrigger(QString());
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    hsc_ReadSvrTrig();
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rrow rejected by the head office"));
    // Only the first batch of a hundred reached the head office.
    EXPECT_EQ(headOfficeCount(), QStringLiteral("100"));
    const QString reason =
        QStringLiteral("Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected by the head office");
    EXPECT_EQ(trigger(1), QStringLiteral("2|") + reason);
    // The failed batch's hundred statements are the ones read back.
    EXPECT_EQ(sentLines().size(), 100);
    // The upload's lines stop at the failed batch, with no Complete line.
    EXPECT_EQ(logText().mid(3), (QStringList{QStringLiteral("STKBalHist Upload : Records : 250"),
                                             QStringLiteral("STKBalHist Upload : Records Uploaded : 100/250"),
                                             QStringLiteral("STKBalHist Upload - SQL Error. Process Stopped"),
                                             QStringLiteral("[GSMBLH] - Failed to add STKBalHist data"),
                                             QStringLiteral("[GSMBLH] - ") + reason,
                                             QStringLiteral("1 Records Processed...")}));
}

TEST_F(BalHistUpload, TheStatementAsSentQuotesEveryValueAndSendsNullsAsZeroAndEmpty) {
    // Quotes in the stock code, warehouse and text values, NULLs in numeric and text columns, an
    // empty Binloc4 and a negative cost.
    testenv::Exec(store, QStringLiteral("INSERT INTO STKBalHist (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, "
                                        "Damaged, Lastsupplier, LastCostExcl, Lastinvoiceno, LastGRVNo, Binloc1, Binloc2, "
                                        "Binloc3, Binloc4, Binloc5, Onhand01, Onhand02, Onhand31, Cases, Weight) VALUES "
                                        "('01','001','O''K','L9',202503,'W''1',12.5,NULL,'Smith''s',-3.75,NULL,NULL,"
                                        "'A1','B''2',NULL,'','E',1,NULL,31,NULL,0.125);"));
    // The rejection names StockCode O'K as stored, with a single quote.
    rejectAtHeadOffice(QStringLiteral("O'K"));
    addTrigger(QStringLiteral("202503"));
    ASSERT_NO_FATAL_FAILURE(runRejected());

    // AP is a key here and, like every value, is sent as quoted text.
    const QString keys = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'O''K' AND AP = '202503' "
                                        "AND WH = 'W''1'");
    // Builds the SET assignments for one DTOMacID. NULL or unset Damaged, LastQuantity, LastGRVNo,
    // Onhand02 and Cases go as '0'; NULL Lastinvoiceno and Binloc3 go as ''.
    auto measures = [](const char *mac) {
        QString onhandDays;
        for (int d = 1; d <= 31; ++d)
            onhandDays += QStringLiteral(",[Onhand%1] = '%2'")
                              .arg(d, 2, 10, QLatin1Char('0'))
                              .arg(d == 1 ? 1 : d == 31 ? 31 : 0);
        return QStringLiteral("[Onhand] = '12.5',[SalesOrder] = '0',[PurOrder] = '0',[Laybye] = '0',[Dispatch] = '0',"
                              "[Consignment] = '0',[Damaged] = '0',[Unpacked] = '0',[Intransit] = '0',"
                              "[Lastsupplier] = 'Smith''s',[LastQuantity] = '0',[LastCostExcl] = '-3.75',"
                              "[Lastinvoiceno] = '',[LastGRVNo] = '0',[Binloc1] = 'A1',[Binloc2] = 'B''2',"
                              "[Binloc3] = '',[Binloc4] = '',[Binloc5] = 'E',[DTODate] = '2025/03/07',"
                              "[DTOTime] = '10:11:12',[DTOUser] = 'SYSADM',[DTOMacID] = '%1'")
                   .arg(QLatin1String(mac)) +
               onhandDays + QStringLiteral(",[Cases] = '0',[Weight] = '0.125'");
    };
    // The insert's values are the update's without their column labels.
    auto values = [](QString assigns) {
        // Removes every "[Column] = " label, so "[Onhand] = '12.5'" becomes "'12.5'" and the
        // commas between values remain.
        return assigns.replace(QRegularExpression(QStringLiteral("\\[\\w+\\] = ")), QString());
    };
    // The insert sends the six key values, then the same measures as the update but marked
    // QXServer Insert.
    const QString expected =
        QStringLiteral("IF EXISTS ( SELECT RecID FROM STKBalHist") + keys + QStringLiteral(" ) UPDATE STKBalHist SET ") +
        measures("QXServer Update") + keys +
        QStringLiteral(
            " ELSE INSERT INTO STKBalHist ( [CO], [Branch], [StockCode], [LinkCode], [AP], [Wh], [Onhand], [SalesOrder],  "
            "[PurOrder], [Laybye], [Dispatch], [Consignment], [Damaged], [Unpacked], [Intransit],  "
            "[Lastsupplier], [LastQuantity], [LastCostExcl], [Lastinvoiceno], [LastGRVNo],  "
            "[Binloc1], [Binloc2], [Binloc3], [Binloc4], [Binloc5], [DTODate], [DTOTime],  "
            "[DTOUser], [DTOMacID], [Onhand01], [Onhand02], [Onhand03], [Onhand04], [Onhand05],  "
            "[Onhand06], [Onhand07], [Onhand08], [Onhand09], [Onhand10], [Onhand11], [Onhand12],  "
            "[Onhand13], [Onhand14], [Onhand15], [Onhand16], [Onhand17], [Onhand18], [Onhand19],  "
            "[Onhand20], [Onhand21], [Onhand22], [Onhand23], [Onhand24], [Onhand25], [Onhand26],  "
            "[Onhand27], [Onhand28], [Onhand29], [Onhand30], [Onhand31], [Cases], [Weight]    ) VALUES ( "
            "'01','001','O''K','L9','202503','W''1',") +
        values(measures("QXServer Insert")) + QStringLiteral(") ;");
    EXPECT_EQ(sentStatements(), expected);
}

} // namespace

// The daily point-of-sale summary upload, end to end through the
// store-trigger control on real store, head-office and common databases.
#include "server/upload/posdailysummary.h"
#include "uploadtest.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Fixture for the daily summary upload. Each test drives either the whole trigger run through
// hsc_ReadSvrTrig or the read and process steps directly, against the store and the remote
// head-office database.
class PosSummaryUpload : public testenv::UploadTest {
protected:
    // GSMPSS is the trigger code that prefixes the per-trigger log lines ("[GSMPSS] - ..."), and
    // POSDailySummary is the table read from the store and written at the head office.
    PosSummaryUpload() : UploadTest(QStringLiteral("GSMPSS"), QStringLiteral("POSDailySummary")) {}

    // count summaries of consecutive days from 2025/01/01, stored last day
    // first; CashsaleExcl i + 0.5 and Slipcnt i for the i-th day.
    void addSummaries(int count) {
        // Written latest first, so the upload's date order shows.
        testenv::ExecRows(store, count, [&](int k) {
            // The k-th insert is day count-1-k, so for count 3 the rows go in as 2025/01/03,
            // 2025/01/02, 2025/01/01, and an upload in date order has to reverse the store's
            // insertion order.
            const int i = count - 1 - k;
            // Every row is company 01, branch 001, the pair the upload's SELECT filters on;
            // columns not named here keep the store's defaults.
            return QStringLiteral("INSERT INTO POSDailySummary (CO, Branch, TranDate, Trantime, CashsaleExcl, Slipcnt) "
                                  "VALUES ('01','001','%1','18:00:00',%2,%3);")
                       .arg(day(i))
                       .arg(i + 0.5)
                       .arg(i);
        });
    }
    // Day i after 2025/01/01 as yyyy/MM/dd text, the form TranDate holds and the upload compares
    // against; for example, day(31) is "2025/02/01".
    static QString day(int i) { return QDate(2025, 1, 1).addDays(i).toString(QStringLiteral("yyyy/MM/dd")); }
    // The head office rejects the summary of this date.
    void rejectAtHeadOffice(const QString &tranDate) {
        // TranDate is the column checked at the head office, so only the row with that date is
        // refused.
        UploadTest::rejectAtHeadOffice(tranDate, QStringLiteral("TranDate"));
    }
};

// The key 20250102 limits the first run to the 2025/01/02 row, and the upload must then insert
// that row and later update it in place, visiting dates in date order.
TEST_F(PosSummaryUpload, InsertsThenUpdatesInDateOrderAndWritesTheOutcomeBack) {
    addSummaries(3);
    addTrigger(QStringLiteral("20250102"));
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("9|Processed Successfully"));
    // mid(2) drops the first two log lines, which come before the trigger's own processing lines.
    EXPECT_EQ(logText().mid(2), (QStringList{QStringLiteral("Processing : 1/1 - [GSMPSS]"),
                                             QStringLiteral("POSDailySummary Upload : Records : 1"),
                                             QStringLiteral("POSDailySummary Upload : Records Uploaded : 1/1"),
                                             QStringLiteral("POSDailySummary Upload : Complete"),
                                             QStringLiteral("[GSMPSS] - Processed Successfully"),
                                             QStringLiteral("1 Records Processed...")}));
    // Ordering by RECID shows the order in which rows reached the head office, not their dates.
    const QString columns = QStringLiteral("SELECT TranDate, Trantime, CashsaleExcl, Slipcnt, Glgtender4clearing FROM "
                                           "POSDailySummary ORDER BY RECID");
    // Glgtender4clearing was never set in the store and arrives as 0.
    EXPECT_EQ(testenv::Rows(remote, columns), QStringList{QStringLiteral("2025/01/02|18:00:00|1.5|1|0")});

    // Every date, in date order although the store holds them the other way
    // round; the summary of the 2nd is updated in place.
    testenv::Exec(store, QStringLiteral("UPDATE POSDailySummary SET Trantime = 'It''s late', Slipcnt = 40, "
                                        "Glgtender4clearing = -7.5 WHERE TranDate = '2025/01/02';"));
    // An empty key uploads every date. The edited 2025/01/02 row now has an apostrophe in
    // Trantime, so the update only succeeds if the upload doubles the quote.
    addTrigger(QString());
    hsc_ReadSvrTrig();
    // trigger(2) is the status written back to the second trigger row, the one added just above.
    EXPECT_EQ(trigger(2), QStringLiteral("9|Processed Successfully"));
    // The 2025/01/02 row keeps its first RECID because it is updated rather than inserted again,
    // and its CashsaleExcl of 1.5 is unchanged; the two new dates follow in date order.
    EXPECT_EQ(testenv::Rows(remote, columns), (QStringList{QStringLiteral("2025/01/02|It's late|1.5|40|-7.5"),
                                                           QStringLiteral("2025/01/01|18:00:00|0.5|0|0"),
                                                           QStringLiteral("2025/01/03|18:00:00|2.5|2|0")}));
}

// Each key runs the read step alone, to pin the SQL it builds, and then the full process, to count
// what reaches the head office.
TEST_F(PosSummaryUpload, TheKeyIsADateConvertedAsItStands) {
    addSummaries(6);   // 2025/01/01 to 2025/01/06
    struct Case {
        const char *key;
        int rows;
        const char *filter;   // what the source statement adds after the branch
    };
    // A non-blank key is cut, without trimming or checking, into its first four, next two and last
    // two characters joined by slashes. So " 20250105" becomes " 202/50/05", and "2025'01" becomes
    // "2025/'0/01" with its quote then doubled. Keys that are empty or only whitespace add no
    // filter and select all six days.
    const Case cases[] = {
        {"20250105", 1, " AND TranDate = '2025/01/05'"},
        {"", 6, ""},
        {"   ", 6, ""},
        {"\t \r\n", 6, ""},
        {" 20250105", 0, " AND TranDate = ' 202/50/05'"},
        {"20250105 ", 0, " AND TranDate = '2025/01/5 '"},
        {"20250107", 0, " AND TranDate = '2025/01/07'"},
        {"2025'01", 0, " AND TranDate = '2025/''0/01'"},
    };
    for (const Case &c : cases) {
        // The head office is cleared between cases so headOfficeRows counts only this case's
        // upload.
        testenv::Exec(remote, QStringLiteral("DELETE FROM POSDailySummary;"));
        LogMemo->Clear();
        const QString key = QString::fromLatin1(c.key);
        setTrigRow(key);
        TrigResultMsg.clear();
        // The read step reports true only when the filtered SELECT finds at least one row.
        EXPECT_EQ(hs_Read_POSDailySummary(), c.rows > 0) << c.key;
        // vQuery1 keeps the last SELECT it ran; the expected text includes the trailing space
        // after ORDER BY TranDate.
        EXPECT_EQ(gData->vQuery1.SQLText(), QStringLiteral("SELECT * FROM POSDailySummary WHERE CO = '01' AND Branch = "
                                                           "'001'") +
                                                QLatin1String(c.filter) + QStringLiteral(" ORDER BY TranDate "))
            << c.key;
        // The trigger row is set again before the full process, which performs its own read.
        setTrigRow(key);
        EXPECT_EQ(hs_Process_POSDailySummary(), c.rows > 0) << c.key;
        EXPECT_EQ(headOfficeRows(), c.rows) << c.key;
        // Found cases end here; the remaining checks cover the not-found outcome.
        if (c.rows > 0)
            continue;
        // The message ends with the key exactly as given, so any leading or trailing spaces appear
        // in it.
        const QString message = QStringLiteral("Source POSDailySummary Data not Found : ") + key;
        EXPECT_EQ(TrigResultMsg, message);
        EXPECT_EQ(logText().last(), QStringLiteral("[GSMPSS] - ") + message);
    }
}

// A failing SELECT becomes the trigger's message and is also the only line logged.
TEST_F(PosSummaryUpload, AReadErrorIsTheTriggersMessage) {
    testenv::Exec(store, QStringLiteral("DROP TABLE POSDailySummary;"));
    setTrigRow(QString());
    EXPECT_FALSE(hs_Process_POSDailySummary());
    // The message is a fixed prefix and a carriage return followed by the database's own error
    // text, which varies and is not pinned.
    EXPECT_TRUE(TrigResultMsg.startsWith(QStringLiteral("SQL Error Reading : POSDailySummary\r"))) << TrigResultMsg.toStdString();
    EXPECT_EQ(logText(), QStringList{TrigResultMsg});
}

// Uploads go out in batches of fifty statements, with one progress line logged after each execute.
TEST_F(PosSummaryUpload, BatchesOfFifty) {
    struct Case {
        int rows;
        QStringList progress;
    };
    // 120 rows give executes after rows 50 and 100 and a final one for the remaining 20. When the
    // count is a multiple of fifty, the final execute finds an empty buffer but still logs: 100
    // rows show 100/100 twice and 50 rows show 50/50 twice. 49 rows never fill a batch and log
    // once.
    const Case cases[] = {
        {120, {"50/120", "100/120", "120/120"}},
        {100, {"50/100", "100/100", "100/100"}},   // the final execute of the empty buffer
        {50, {"50/50", "50/50"}},
        {49, {"49/49"}},
    };
    for (const Case &c : cases) {
        // Both sides are emptied so each case starts from exactly c.rows store rows and none at
        // the head office.
        testenv::Exec(store, QStringLiteral("DELETE FROM POSDailySummary;"));
        testenv::Exec(remote, QStringLiteral("DELETE FROM POSDailySummary;"));
        addSummaries(c.rows);
        LogMemo->Clear();
        setTrigRow(QString());
        EXPECT_TRUE(hs_Process_POSDailySummary());
        QStringList expected{QStringLiteral("POSDailySummary Upload : Records : %1").arg(c.rows)};
        for (const QString &p : c.progress)
            expected << QStringLiteral("POSDailySummary Upload : Records Uploaded : ") + p;
        expected << QStringLiteral("POSDailySummary Upload : Complete");
        EXPECT_EQ(logText(), expected) << c.rows;
        EXPECT_EQ(headOfficeRows(), c.rows);
    }
}

TEST_F(PosSummaryUpload, FailureInTheSecondBatchKeepsTheFirstFiftyAndFailsTheTrigger) {
    addSummaries(120);
    // day(74) is the 75th date in date order, so it falls within rows 50 to 99, which make up the
    // second batch of fifty.
    rejectAtHeadOffice(day(74));   // the 75th date
    addTrigger(QString());
    // The SQL error raises a modal dialog, and the answerer clicks OK so the run can go on. Finish
    // reports whether every expected dialog was shown and answered.
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    hsc_ReadSvrTrig();
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rrow rejected by the head office"));
    // MIN, MAX and COUNT together show that the head office holds exactly day(0) to day(49), the
    // first batch, and nothing of the failed one.
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT MIN(TranDate) || '-' || MAX(TranDate) || '-' || COUNT(*) "
                                                     "FROM POSDailySummary")),
              day(0) + QLatin1Char('-') + day(49) + QStringLiteral("-50"));
    const QString reason =
        QStringLiteral("Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected by the head office");
    EXPECT_EQ(trigger(1), QStringLiteral("2|") + reason);
    // The sent lines are the fifty statements of the batch that failed, day(50) to day(99), and
    // none from the first batch.
    const QStringList failed = sentLines();
    ASSERT_EQ(failed.size(), 50);
    EXPECT_TRUE(failed.first().contains(QStringLiteral("TranDate = '%1'").arg(day(50))));
    EXPECT_TRUE(failed.last().contains(QStringLiteral("TranDate = '%1'").arg(day(99))));
    // mid(3) skips the three lines before the upload's own; the run stops at the failed batch and
    // never logs Complete.
    EXPECT_EQ(logText().mid(3), (QStringList{QStringLiteral("POSDailySummary Upload : Records : 120"),
                                             QStringLiteral("POSDailySummary Upload : Records Uploaded : 50/120"),
                                             QStringLiteral("POSDailySummary Upload - SQL Error. Process Stopped"),
                                             QStringLiteral("[GSMPSS] - Failed to add POSDailySummary data"),
                                             QStringLiteral("[GSMPSS] - ") + reason,
                                             QStringLiteral("1 Records Processed...")}));
}

TEST_F(PosSummaryUpload, TheStatementAsSentQuotesEveryValueAndSendsNullsAsZeroAndEmpty) {
    // The first row sets a value with a quote, a negative, a large number and two NULL numerics;
    // the second sets only its keys and a NULL Trantime.
    testenv::Exec(store, QStringLiteral("INSERT INTO POSDailySummary (CO, Branch, TranDate, Trantime, CashsaleExcl, "
                                        "Accretnnetgp, Slipcnt, Lbinvcnt, SlipavgValue, Glgtender4clearing) VALUES "
                                        "('01','001','2025/01/05','09:00''01',12.5,-0.25,7,NULL,NULL,100000);"
                                        "INSERT INTO POSDailySummary (CO, Branch, TranDate, Trantime) VALUES "
                                        "('01','001','2025/01/06',NULL);"));
    // Rejecting the first row's date makes the batch fail, which leaves both statements behind to
    // be read back.
    rejectAtHeadOffice(QStringLiteral("2025/01/05"));
    addTrigger(QString());
    ASSERT_NO_FATAL_FAILURE(runRejected());

    // Columns 4 to 78 with their values in the first row; every other is '0'.
    QStringList columns{"Trantime"};
    // Builds the measure column names in the order the upload sends them, after CO, Branch and
    // TranDate.
    for (const char *prefix : {"Cashsale", "Cashretn", "Accsale", "Accretn"})
        for (const char *ending : {"Excl", "Incl", "VAT", "CostExcl", "CostIncl", "prft", "gp", "Rebates", "netgp"})
            columns << QLatin1String(prefix) + QLatin1String(ending);
    columns << QStringList{"Accpayments", "Salesexempt", "SalesTaxable", "Discount", "Slipcnt", "Sliplines",
                           "Slipitemcnt", "SlipavgValue", "SlipavgProfit", "Lbcustcnt", "Lbnew", "Lbinvcnt",
                           "LbinvValue", "Lbpayments", "Roundingup", "Roundingdown", "Charity", "Stkreceipts",
                           "StkReturns", "Stkadjust", "Debpayments", "Debbalgroup1", "Debbalgroup2", "Debbalgroup3",
                           "Crdpayments", "Crdbalgroup1", "Crdbalgroup2", "Crdbalgroup3", "Cashonhand", "GlgbankTotal",
                           "Glgcashclearing", "Glgcheqclearing", "Glgcardclearing", "Glgvouchclearing",
                           "Glgtender1clearing", "Glgtender2clearing", "Glgtender3clearing", "Glgtender4clearing"};
    // One Trantime, 36 from four prefixes times nine endings, and 38 listed: 75 in all.
    ASSERT_EQ(columns.size(), 75);
    // Values as the statement spells them: the quote in Trantime doubled and numbers as plain
    // text. The NULL Lbinvcnt and SlipavgValue are absent here, so they are expected as '0'.
    const QMap<QString, QString> firstRow = {{"Trantime", "09:00''01"}, {"CashsaleExcl", "12.5"},
                                             {"Accretnnetgp", "-0.25"}, {"Slipcnt", "7"},
                                             {"Glgtender4clearing", "100000"}};
    // The insert's column list is pinned character for character, including its double spaces and
    // trailing spaces.
    const QString columnList = QStringLiteral(
        "[CO], [Branch], [TranDate], [Trantime], [CashsaleExcl], [CashsaleIncl], [CashsaleVAT],  "
        "[CashsaleCostExcl], [CashsaleCostIncl], [Cashsaleprft], [Cashsalegp], [CashsaleRebates],  "
        "[Cashsalenetgp], [CashretnExcl], [CashretnIncl], [CashretnVAT], [CashretnCostExcl],  "
        "[CashretnCostIncl], [Cashretnprft], [Cashretngp], [CashretnRebates], [Cashretnnetgp],  "
        "[AccsaleExcl], [AccsaleIncl], [AccsaleVAT], [AccsaleCostExcl], [AccsaleCostIncl],  "
        "[Accsaleprft], [Accsalegp], [AccsaleRebates], [Accsalenetgp], [AccretnExcl],  "
        "[AccretnIncl], [AccretnVAT], [AccretnCostExcl], [AccretnCostIncl], [Accretnprft],  "
        "[Accretngp], [AccretnRebates], [Accretnnetgp], [Accpayments], [Salesexempt],  "
        "[SalesTaxable], [Discount], [Slipcnt], [Sliplines], [Slipitemcnt], [SlipavgValue],  "
        "[SlipavgProfit], [Lbcustcnt], [Lbnew], [Lbinvcnt], [LbinvValue], [Lbpayments],  "
        "[Roundingup], [Roundingdown], [Charity], [Stkreceipts], [StkReturns], [Stkadjust],  "
        "[Debpayments], [Debbalgroup1], [Debbalgroup2], [Debbalgroup3], [Crdpayments],  "
        "[Crdbalgroup1], [Crdbalgroup2], [Crdbalgroup3], [Cashonhand], [GlgbankTotal],  "
        "[Glgcashclearing], [Glgcheqclearing], [Glgcardclearing], [Glgvouchclearing],  "
        "[Glgtender1clearing], [Glgtender2clearing], [Glgtender3clearing], [Glgtender4clearing]   ");
    // Rebuilds one upsert: an existence check on the keys, then an UPDATE of every measure column,
    // else an INSERT of the keys and measures.
    auto statement = [&](const QString &date, const QMap<QString, QString> &row, const QString &nullText) {
        QStringList assigns, values{"'01'", "'001'", "'" + date + "'"};
        for (const QString &c : columns) {
            // Every value is quoted. A column missing from row is '0', except Trantime, which
            // falls back to nullText, the form a NULL Trantime takes.
            const QString v = QLatin1Char('\'') + row.value(c, c == "Trantime" ? nullText : "0") + QLatin1Char('\'');
            assigns << "[" + c + "] = " + v;
            values << v;
        }
        const QString keys = " WHERE CO = '01' AND Branch = '001' AND TranDate = '" + date + "'";
        return "IF EXISTS ( SELECT RECID FROM POSDailySummary" + keys + " ) UPDATE POSDailySummary SET " +
               assigns.join(',') + keys + " ELSE INSERT INTO POSDailySummary ( " + columnList + " ) VALUES ( " +
               values.join(',') + ") ;";
    };
    const QStringList sent = sentLines();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], statement("2025/01/05", firstRow, ""));
    // The second row carries no values, so Trantime is sent as '' and every other column as '0'.
    EXPECT_EQ(sent[1], statement("2025/01/06", {}, ""));
}

} // namespace

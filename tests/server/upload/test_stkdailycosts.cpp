// The daily stock cost upload, end to end through the store-trigger control
// on real store, head-office and common databases.
#include "server/upload/stkdailycosts.h"
#include "uploadtest.h"

#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

class DailyCostsUpload : public testenv::UploadTest {
protected:
    DailyCostsUpload() : UploadTest(QStringLiteral("GSMSDC"), QStringLiteral("STKDailyCosts")) {}

    // count rows of the period, stock <prefix><i>, link code 7, LastCost01 i + 0.5, Rebavg31 i.
    void addCosts(int count, int period = 202503, const QString &prefix = QStringLiteral("S")) {
        // ExecRows calls this lambda once per row index; arg(i) fills both %2 places, so with the
        // defaults i = 1 inserts stock S1, period 202503, Description2 'Item 1', LastCost01 1.5
        // and Rebavg31 1.
        testenv::ExecRows(store, count, [&](int i) {
            return QStringLiteral("INSERT INTO STKDailyCosts (CO, Branch, StockCode, LinkCode, Period, Description2, "
                                      "LastCost01, Rebavg31) VALUES ('01','001','%1%2','7',%3,'Item %2',%4,%2);")
                           .arg(prefix)
                           .arg(i)
                           .arg(period)
                           .arg(i + 0.5);
        });
    }
};

// Two passes of the same trigger flow: the first inserts both rows at the head office, and the
// second must update the S1 row in place rather than add a third, with the key column StockCode
// itself taking the store's new spelling.
TEST_F(DailyCostsUpload, InsertsThenRewritesEveryColumnKeysIncludedAndWritesTheOutcomeBack) {
    addCosts(2);
    addTrigger(QStringLiteral("202503"));
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(1), QStringLiteral("9|Processed Successfully"));
    // mid(2) skips the two opening lines of the log, so only the lines of this trigger are
    // compared.
    EXPECT_EQ(logText().mid(2), (QStringList{QStringLiteral("Processing : 1/1 - [GSMSDC]"),
                                             QStringLiteral("[GSMSDC] - Reading Source Data"),
                                             QStringLiteral("STKDailyCosts : Source Data : 2"),
                                             QStringLiteral("STKDailyCosts Upload : Records Uploaded : 2/2"),
                                             QStringLiteral("STKDailyCosts Upload : Complete"),
                                             QStringLiteral("[GSMSDC] - Processed Successfully"),
                                             QStringLiteral("1 Records Processed...")}));
    // AvgCost15 is never set by addCosts, so it reads 0 until the second pass sets 2.75; ORDER BY
    // RECID keeps insert order, so the renamed row staying second shows it was updated, not
    // re-inserted.
    const QString columns = QStringLiteral("SELECT StockCode, LinkCode, Period, Description2, LastCost01, AvgCost15, "
                                           "Rebavg31 FROM STKDailyCosts ORDER BY RECID");
    EXPECT_EQ(testenv::Rows(remote, columns),
              (QStringList{QStringLiteral("S0|7|202503|Item 0|0.5|0|0"), QStringLiteral("S1|7|202503|Item 1|1.5|0|1")}));

    // The store now spells S1 in lower case: the head office matches it
    // without letter case and takes the new spelling with the new figures.
    testenv::Exec(store, QStringLiteral("UPDATE STKDailyCosts SET StockCode = 's1', Description2 = 'Renamed', "
                                        "AvgCost15 = 2.75 WHERE StockCode = 'S1';"));
    // A blank key takes rows of every period, as the period cases below expect.
    addTrigger(QString());
    hsc_ReadSvrTrig();
    EXPECT_EQ(trigger(2), QStringLiteral("9|Processed Successfully"));
    EXPECT_EQ(testenv::Rows(remote, columns), (QStringList{QStringLiteral("S0|7|202503|Item 0|0.5|0|0"),
                                                           QStringLiteral("s1|7|202503|Renamed|1.5|2.75|1")}));
}

TEST_F(DailyCostsUpload, TheKeyNamesAPeriodAndTheDayTakesNoPart) {
    addCosts(3);
    addCosts(2, 202502, QStringLiteral("P"));
    struct Case {
        const char *key;
        int rows;
    };
    // Keys of six or eight characters select rows by their first six: "20250299" picks the two P
    // rows of 202502 although day 99 is no date. Keys of any other length shown here ("",
    // "2025031", "2025031500") take all five rows, and a period with no rows gives zero.
    const Case cases[] = {{"202503", 3}, {"20250315", 3}, {"20250299", 2}, {"", 5},
                          {"2025031", 5}, {"2025031500", 5}, {"202504", 0}, {"20250415", 0}};
    for (const Case &c : cases) {
        // The head office is emptied on each pass, so headOfficeRows counts only this key's
        // upload.
        testenv::Exec(remote, QStringLiteral("DELETE FROM STKDailyCosts;"));
        LogMemo->Clear();
        // The step is called directly, without the trigger loop, so TrigResultMsg and LogMemo are
        // reset by hand; it returns true only when source rows were found.
        setTrigRow(QLatin1String(c.key));
        TrigResultMsg.clear();
        EXPECT_EQ(hs_Process_STKDailyCosts(), c.rows > 0) << c.key;
        EXPECT_EQ(headOfficeRows(), c.rows) << c.key;
        if (c.rows > 0)
            continue;
        // With no rows, the message ends in the key exactly as given, e.g. "Source STKDailyCosts
        // Data not Found : 20250415", and the log holds just the reading line and that message.
        const QString message = QStringLiteral("Source STKDailyCosts Data not Found : ") + QLatin1String(c.key);
        EXPECT_EQ(TrigResultMsg, message);
        EXPECT_EQ(logText(), (QStringList{QStringLiteral("[GSMSDC] - Reading Source Data"),
                                          QStringLiteral("[GSMSDC] - ") + message}));
    }
}

TEST_F(DailyCostsUpload, AReadErrorIsTheTriggersMessage) {
    // With the store table gone the read fails; only the start of the message is fixed, since the
    // text after the carriage return comes from the database.
    testenv::Exec(store, QStringLiteral("DROP TABLE STKDailyCosts;"));
    setTrigRow(QString());
    EXPECT_FALSE(hs_Process_STKDailyCosts());
    EXPECT_TRUE(TrigResultMsg.startsWith(QStringLiteral("SQL Error Reading : STKDailyCosts\r"))) << TrigResultMsg.toStdString();
    // The log line is the message itself, without the "[GSMSDC] - " prefix used for the not-found
    // case.
    EXPECT_EQ(logText(), (QStringList{QStringLiteral("[GSMSDC] - Reading Source Data"), TrigResultMsg}));
}

TEST_F(DailyCostsUpload, BatchesOfAHundredWithProgressLines) {
    struct Case {
        int rows;
        QStringList progress;
    };
    // A progress line follows every hundred rows and one more follows the last execute: 250 rows
    // give 100, 200 and then 250 from the final batch of 50.
    const Case cases[] = {
        {250, {"100/250", "200/250", "250/250"}},
        {200, {"100/200", "200/200", "200/200"}},   // the final execute of the empty buffer
    };
    for (const Case &c : cases) {
        // Both sides are emptied so each case uploads only its own rows.
        testenv::Exec(store, QStringLiteral("DELETE FROM STKDailyCosts;"));
        testenv::Exec(remote, QStringLiteral("DELETE FROM STKDailyCosts;"));
        addCosts(c.rows);
        LogMemo->Clear();
        setTrigRow(QStringLiteral("202503"));
        EXPECT_TRUE(hs_Process_STKDailyCosts());
        QStringList expected{QStringLiteral("[GSMSDC] - Reading Source Data"),
                             QStringLiteral("STKDailyCosts : Source Data : %1").arg(c.rows)};
        for (const QString &p : c.progress)
            expected << QStringLiteral("STKDailyCosts Upload : Records Uploaded : ") + p;
        expected << QStringLiteral("STKDailyCosts Upload : Complete");
        EXPECT_EQ(logText(), expected) << c.rows;
        EXPECT_EQ(headOfficeRows(), c.rows);
    }
}

TEST_F(DailyCostsUpload, FailureInTheSecondBatchKeepsTheFirstAndFailsTheTrigger) {
    // The 151st stock code read from the store is rejected, so the first batch of 100 commits and
    // the second batch fails.
    addCosts(250);
    rejectAtHeadOffice(
        testenv::Rows(store, QStringLiteral("SELECT StockCode FROM STKDailyCosts WHERE CO = '01' AND Branch = '001'"))
            .value(150));
    addTrigger(QString());
    // The failed execute raises a modal "SQL Error" box; the answerer clicks OK so hsc_ReadSvrTrig
    // can return, and Finish confirms the box was answered.
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    hsc_ReadSvrTrig();
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("SQL Error\rrow rejected by the head office"));
    // The committed first hundred stay at the head office although the trigger fails.
    EXPECT_EQ(headOfficeRows(), 100);
    const QString reason =
        QStringLiteral("Uni.rem_ExecSQL - Error Executing SQL Command. Reason: row rejected by the head office");
    EXPECT_EQ(trigger(1), QStringLiteral("2|") + reason);
    // The saved statements are those of the failed second batch only: 100 lines.
    EXPECT_EQ(sentLines().size(), 100);
    // mid(5) skips the lines up to the source count, so the comparison starts at the first
    // progress line.
    EXPECT_EQ(logText().mid(5), (QStringList{QStringLiteral("STKDailyCosts Upload : Records Uploaded : 100/250"),
                                             QStringLiteral("STKDailyCosts Upload - SQL Error. Process Stopped"),
                                             QStringLiteral("[GSMSDC] - Failed to add STKDailyCosts data"),
                                             QStringLiteral("[GSMSDC] - ") + reason,
                                             QStringLiteral("1 Records Processed...")}));
}

TEST_F(DailyCostsUpload, TheStatementAsSentQuotesEveryValueAndSendsNullsAsZeroAndEmpty) {
    // One row with NULL in the key column Period and in Rebavg01, a negative figure, a large one,
    // a tiny one and an apostrophe in Description2; rejecting ABC makes the statement readable
    // afterwards.
    testenv::Exec(store, QStringLiteral("INSERT INTO STKDailyCosts (CO, Branch, StockCode, LinkCode, Period, "
                                        "Description2, LastCost01, Rebavg01, LastCost02, BuyCost17, Rebavg31) VALUES "
                                        "('01','001','ABC','7',NULL,'Bob''s tin',1.5,NULL,-2,1234567.125,0.0001);"));
    rejectAtHeadOffice(QStringLiteral("ABC"));
    addTrigger(QString());
    ASSERT_NO_FATAL_FAILURE(runRejected());

    // Six cost families for each of 31 days give 186 cost columns; with the six leading columns
    // that makes the 192 bracketed names counted at the end.
    const char *costs[] = {"LastCost", "BaseCost", "AvgCost", "BuyCost", "Reblast", "Rebavg"};
    // The expected text of each cost column: the four set in the insert, and 0 for every other,
    // the NULL Rebavg01 included.
    auto figure = [](const QString &column) {
        if (column == QLatin1String("LastCost01"))
            return QStringLiteral("1.5");
        if (column == QLatin1String("LastCost02"))
            return QStringLiteral("-2");
        if (column == QLatin1String("BuyCost17"))
            return QStringLiteral("1234567.125");
        if (column == QLatin1String("Rebavg31"))
            return QStringLiteral("0.0001");
        return QStringLiteral("0");
    };
    QString assigns = QStringLiteral("[CO] = '01',[Branch] = '001',[StockCode] = 'ABC',[LinkCode] = '7',"
                                     "[Period] = '0',[Description2] = 'Bob''s tin'");
    QString values = QStringLiteral("'01','001','ABC','7','0','Bob''s tin'");
    // Columns run day by day, all six families of day 01 before day 02; arg(d, 2, 10, '0') pads
    // the day, so d = 7 gives LastCost07.
    for (int d = 1; d <= 31; ++d) {
        for (const char *cost : costs) {
            const QString column = QLatin1String(cost) + QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
            assigns += QStringLiteral(",[") + column + QStringLiteral("] = '") + figure(column) + QLatin1Char('\'');
            values += QStringLiteral(",'") + figure(column) + QLatin1Char('\'');
        }
    }
    // Every key, Period included, is compared as quoted text, and the same WHERE clause closes
    // both the existence check and the update.
    const QString keys = QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND StockCode = 'ABC' AND LinkCode = '7' "
                                        "AND Period = '0'");
    const QString sent = sentStatements();
    const QString head = QStringLiteral("IF EXISTS ( SELECT RECID FROM STKDailyCosts") + keys +
                         QStringLiteral(" ) UPDATE STKDailyCosts SET ") + assigns + keys +
                         QStringLiteral(" ELSE INSERT INTO STKDailyCosts ( ");
    ASSERT_TRUE(sent.startsWith(head)) << sent.toStdString();
    const QString tail = QStringLiteral(" ) VALUES ( ") + values + QStringLiteral(") ;");
    ASSERT_TRUE(sent.endsWith(tail)) << sent.toStdString();
    // The column list, in its own line breaks.
    const QString list = sent.mid(head.size(), sent.size() - head.size() - tail.size());
    EXPECT_TRUE(list.startsWith(QStringLiteral("[CO], [Branch], [StockCode], [LinkCode], [Period], [Description2], "
                                               "[LastCost01],  [BaseCost01], [AvgCost01], [BuyCost01], [Reblast01], "
                                               "[Rebavg01], [LastCost02],  [BaseCost02], ")))
        << list.toStdString();
    EXPECT_TRUE(list.endsWith(QStringLiteral("[Rebavg30], [LastCost31],  [BaseCost31], [AvgCost31], [BuyCost31], "
                                             "[Reblast31], [Rebavg31]   ")))
        << list.toStdString();
    EXPECT_EQ(list.count(QStringLiteral(",  ")), 31);
    EXPECT_EQ(list.count(QLatin1Char('[')), 192);
}

} // namespace

// The data modules on real databases: connect failures and their texts, the
// batch execute family, error files, and the connection-lost policy.
#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;

// Each test gets a fresh program folder holding three embedded databases under db/: common, store
// and head office. The common settings point at the common database, and LastError is cleared so a
// test sees only the text its own calls leave.
class DataModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        common = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Common"), {QStringLiteral("common")});
        store = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Store"), {QStringLiteral("store")});
        remote = testenv::MakeDatabase(folder.File("db"), QStringLiteral("HeadOffice"), {QStringLiteral("headoffice")});
        // The "sqlite:" host names the db folder of the program folder, and DBName picks the file
        // in it by name, as the later check on db/Missing.db shows.
        CommonDBSettings.Host = QStringLiteral("sqlite:db");
        CommonDBSettings.DBName = QStringLiteral("Common");
        LastError.clear();
    }
    // Connects the store module with a fixed provider, user and password. The defaults reach the
    // fixture's Store database; tests pass another name or host to reach a missing, junk or second
    // database.
    bool connectStore(const QString &db = QStringLiteral("Store"), const QString &host = QStringLiteral("sqlite:db")) {
        return gData->ConnectDB_ORV(QStringLiteral("SQLOLEDB.1"), host, db, QStringLiteral("sa"),
                                    QStringLiteral("pw"), QStringLiteral("N"));
    }
    // Connects the head-office module with empty provider, user and password. Only the host
    // varies, so the same call reaches the ODBC transport through a "sqliteodbc:" host.
    bool connectRemote(const QString &host = QStringLiteral("sqlite:db")) {
        return gData->ConnectDB_Remote(QString(), host, QStringLiteral("HeadOffice"), QString(), QString(),
                                       QStringLiteral("N"));
    }
    // Builds the i-th trigger-row insert. The stock code S1, S2 and so on keeps each statement
    // distinct, so saved error files can be compared line by line.
    static QString trig(int i) {
        return QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp, StockCode) VALUES ('01','001','GSMSTAT','S%1')")
            .arg(i);
    }
    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    QString common, store, remote;
};

// Each case pairs a connect call with the exact message prefix its module writes and a fragment of
// the engine's reason. The till prefix ends in "\r: " rather than "Reason: ", so each module's
// prefix is checked in full.
TEST_F(DataModulesTest, ConnectFailuresNameModuleDatabaseAndReason) {
    struct Case {
        std::function<bool()> connect;
        QString prefix;
        QString reasonPart;
    };
    // A file named like a database whose content is plain text, so the engine finds a file but
    // rejects it. "Missing" has no file at all.
    folder.Write("db/Junk.db", QStringLiteral("this is not a database file, just text that is long enough"));
    const Case cases[] = {
        {[&] { return connectStore(QStringLiteral("Missing")); },
         QStringLiteral("DataUORV.OrvantaConnect - Failed to connect to database [Missing]. Reason: "),
         QStringLiteral("does not exist")},
        {[&] { return connectStore(QStringLiteral("Junk")); },
         QStringLiteral("DataUORV.OrvantaConnect - Failed to connect to database [Junk]. Reason: "),
         QStringLiteral("is not a database")},
        {[&] {
             // Only the common name changes; the host from SetUp stays, so the connect looks for a
             // database that was never made.
             CommonDBSettings.DBName = QStringLiteral("Nope");
             return cData->ConnectDB_Common();
         },
         QStringLiteral("DataUCMN.CommonConnect - Failed to connect to database [Nope]. Reason: "),
         QStringLiteral("does not exist")},
        {[&] {
             LocalDBSettings.Host = QStringLiteral("sqlite:db");
             LocalDBSettings.DBName = QStringLiteral("Till");
             return tData->ConnectDB_TIL();
         },
         QStringLiteral("DataUTIL.ConnectDB_TIL - Failed to connect to database [Till].\r: "),
         QStringLiteral("does not exist")},
    };
    // A connect that returns instead of throwing counts as a failure whatever it returns. The
    // texts are checked through the thrown EDatabaseError.
    for (const Case &c : cases) {
        try {
            c.connect();
            ADD_FAILURE() << "connected: " << c.prefix.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().startsWith(c.prefix)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.reasonPart)) << e.Message().toStdString();
        }
    }
    // A failed connect never leaves an empty database in place of the missing one.
    EXPECT_FALSE(QFile::exists(folder.File("db/Missing.db")));
}

// Nothing listens on port 1 of the loopback address. The connect must fail within 20 seconds with
// the store prefix and a reason, must not show the password it was given, and must leave the
// connection closed.
TEST_F(DataModulesTest, SqlServerOnAClosedPortFailsWithinTheLoginTimeOut) {
    QElapsedTimer t;
    t.start();
    try {
        gData->ConnectDB_ORV(QString(), QStringLiteral("127.0.0.1,1"), QStringLiteral("Store"), QStringLiteral("sa"),
                             QStringLiteral("secret-pw"), QStringLiteral("N"));
        FAIL() << "connected to a closed port";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("DataUORV.OrvantaConnect - Failed to connect to database [Store]. Reason: ")))
            << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), 70);
        EXPECT_FALSE(e.Message().contains(QStringLiteral("secret-pw"))); // never the password
    }
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_FALSE(gData->Orvanta->Connected());
}

// Store2 is seeded with one trigger row. After connecting to Store and then to Store2, a count of
// 1 shows that the second connect replaced the first database instead of keeping the open
// connection. The new connection also reports a connection number.
TEST_F(DataModulesTest, ReconnectTakesTheNewSettings) {
    testenv::MakeDatabase(folder.File("db"), QStringLiteral("Store2"), {QStringLiteral("store")},
                          trig(1) + QLatin1Char(';'));
    ASSERT_TRUE(connectStore());
    ASSERT_TRUE(connectStore(QStringLiteral("Store2")));
    TDBQuery q(gData->Orvanta);
    q.SQL << QStringLiteral("SELECT COUNT(*) AS N FROM SVRTrig WITH (NOLOCK)");
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 1);
    EXPECT_FALSE(gData->ORV_GetSPID().isEmpty());
}

// An empty buffer returns true, clears an earlier LastError and starts no transaction on the
// store.
TEST_F(DataModulesTest, EmptyBufferIsSuccessWithoutTransaction) {
    ASSERT_TRUE(connectStore());
    LastError = QStringLiteral("earlier");
    SQLBuffer1->Clear();
    EXPECT_TRUE(gData->orv_ExecSQL(1));
    EXPECT_TRUE(LastError.isEmpty());
    EXPECT_FALSE(gData->Orvanta->InTransaction());
    // A closed head-office connection is not even touched for an empty buffer.
    EXPECT_TRUE(gData->rem_ExecSQL(1));
    EXPECT_FALSE(gData->RemoteDB->Connected());
}

// Of four statements, the third puts text into the integer RecID. The batch runs as one
// transaction, so the two inserts before it are rolled back and the store table stays empty.
TEST_F(DataModulesTest, FailingThirdStatementRollsBackTheWholeBatch) {
    ASSERT_TRUE(connectRemote());
    ASSERT_TRUE(connectStore());
    const QString bad = QStringLiteral("INSERT INTO SVRTrig (RecID, CO) VALUES ('x', '01')");
    // Each line ends in " ;", the separator the batch is split on. The saved file keeps the lines
    // exactly as added, joined by CRLF.
    for (const QString &s : {trig(1), trig(2), bad, trig(4)})
        SQLBuffer1->Add(s + QStringLiteral(" ;"));

    // The failure shows one modal box, answered with OK. Its text starts "SQL Error" and a CR,
    // with the reason after it.
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    EXPECT_FALSE(gData->orv_ExecSQL(1));
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(answers[0].text.startsWith(QStringLiteral("SQL Error\r")));
    EXPECT_TRUE(answers[0].text.size() > 10);

    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT COUNT(*) FROM SVRTrig")), QStringLiteral("0"));
    // The buffer is emptied even though the batch failed. The till execute below keeps its lines
    // when it has no connection.
    EXPECT_EQ(SQLBuffer1->Count(), 0);
    EXPECT_TRUE(LastError.isEmpty()); // the store execute leaves no text
    // The failed batch is written to SQL/SQLError-Orvanta.TXT, with no line break after the last
    // line.
    const QString saved = folder.Read("SQL/SQLError-Orvanta.TXT");
    EXPECT_EQ(saved, trig(1) + QStringLiteral(" ;\r\n") + trig(2) + QStringLiteral(" ;\r\n") + bad +
                         QStringLiteral(" ;\r\n") + trig(4) + QStringLiteral(" ;"));
}

// There are two failing batches in a row and only the head office is connected. The error file
// holds only the second batch, so each failure overwrites it. LastError keeps the head-office
// prefix, and its reason is the text the second box ends with.
TEST_F(DataModulesTest, HeadOfficeFailureLeavesItsTextAndOnlyTheLastBatchInTheFile) {
    ASSERT_TRUE(connectRemote());
    ModalAnswerer answers{ClickButton(QStringLiteral("OK")), ClickButton(QStringLiteral("OK"))};
    SQLBuffer1->Add(QStringLiteral("INSERT INTO NoSuchTable1 (A) VALUES ('1') ;"));
    EXPECT_FALSE(gData->rem_ExecSQL(1));
    SQLBuffer1->Add(QStringLiteral("INSERT INTO STKDailyStats (CO, Period) VALUES ('01', 'abc') ;"));
    EXPECT_FALSE(gData->rem_ExecSQL(1));
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(LastError.startsWith(QStringLiteral("Uni.rem_ExecSQL - Error Executing SQL Command. Reason: ")))
        << LastError.toStdString();
    // 8 is the length of "Reason: ", so mid takes only the reason that follows the prefix.
    EXPECT_TRUE(answers[1].text.endsWith(LastError.mid(LastError.indexOf(QStringLiteral("Reason: ")) + 8)));
    EXPECT_EQ(folder.Read("SQL/SQLError-RemoteDB.TXT"),
              QStringLiteral("INSERT INTO STKDailyStats (CO, Period) VALUES ('01', 'abc') ;"));
}

// Number 2 runs the second buffer. Number 7 also selects the second buffer, which is already empty
// and so succeeds. Buffer 1 keeps its line, and only "two" reaches the table.
TEST_F(DataModulesTest, BufferNumberPicksTheBuffer) {
    ASSERT_TRUE(connectRemote());
    SQLBuffer1->Add(QStringLiteral("INSERT INTO STKDailyStats (CO) VALUES ('one') ;"));
    SQLBuffer2->Add(QStringLiteral("INSERT INTO STKDailyStats (CO) VALUES ('two') ;"));
    EXPECT_TRUE(gData->rem_ExecSQL(2));
    EXPECT_TRUE(gData->rem_ExecSQL(7)); // any number but 1 is the second buffer, now empty
    EXPECT_EQ(testenv::Rows(remote, QStringLiteral("SELECT CO FROM STKDailyStats")), QStringList{QStringLiteral("two")});
    EXPECT_EQ(SQLBuffer1->Count(), 1);
}

// The common execute fails quietly. It shows no dialog, keeps LastError unchanged, and saves the
// batch to CMNSQLError.TXT at the folder root rather than under SQL/.
TEST_F(DataModulesTest, CommonExecuteKeepsLastErrorAndShowsNoDialog) {
    ASSERT_TRUE(cData->ConnectDB_Common());
    LastError = QStringLiteral("kept");
    SQLBuffer1->Add(QStringLiteral("INSERT INTO vcNoTable (A) VALUES ('1') ;"));
    ModalAnswerer none; // any dialog fails the test
    EXPECT_FALSE(cData->cmn_ExecSQL());
    EXPECT_TRUE(none.Finish());
    EXPECT_EQ(LastError, QStringLiteral("kept"));
    EXPECT_EQ(folder.Read("CMNSQLError.TXT"), QStringLiteral("INSERT INTO vcNoTable (A) VALUES ('1') ;"));
}

// No till connection is made here. The execute returns false with a fixed not-connected text and
// leaves the line in the buffer.
TEST_F(DataModulesTest, TillExecuteWithoutConnectionKeepsTheLines) {
    SQLBuffer1->Add(QStringLiteral("UPDATE X SET A = '1' ;"));
    EXPECT_FALSE(tData->til_ExecSQL(1));
    EXPECT_EQ(LastError, QStringLiteral("DataUTIL.til_ExecSQL - Not connected to the TILL database."));
    EXPECT_EQ(SQLBuffer1->Count(), 1);
}

// BreakConnection drops the common connection. cmn_ExecSQL reconnects and runs the statement
// again, so the row is there once.
TEST_F(DataModulesTest, LostCommonConnectionIsReconnectedAndTheStatementRunsAgain) {
    ASSERT_TRUE(cData->ConnectDB_Common());
    cData->OrvantaCommon->BreakConnection();
    SQLBuffer1->Add(QStringLiteral("INSERT INTO vcVersions (Suite, PgmName) VALUES ('ORVANTA', 'X') ;"));
    EXPECT_TRUE(cData->cmn_ExecSQL());
    EXPECT_EQ(testenv::Scalar(common, QStringLiteral("SELECT COUNT(*) FROM vcVersions")), QStringLiteral("1"));

    // A query being opened reconnects and then raises; the next one runs.
    cData->OrvantaCommon->BreakConnection();
    TDBQuery q(cData->OrvantaCommon);
    q.SQL << QStringLiteral("SELECT COUNT(*) AS N FROM vcVersions WITH (NOLOCK)");
    // Opening a query after a break reconnects but still throws, so the first query fails. The
    // same query object then opens on the restored connection.
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_TRUE(cData->OrvantaCommon->Connected());
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 1);
}

// The head office has no retry. Starting the transaction throws out of rem_ExecSQL instead of
// returning false, the connection stays closed, and no row is written.
TEST_F(DataModulesTest, LostHeadOfficeConnectionRaisesAtOnce) {
    ASSERT_TRUE(connectRemote());
    gData->RemoteDB->BreakConnection();
    SQLBuffer1->Add(QStringLiteral("INSERT INTO STKDailyStats (CO) VALUES ('01') ;"));
    EXPECT_THROW(gData->rem_ExecSQL(1), EDatabaseError); // starting the transaction is not caught
    EXPECT_FALSE(gData->RemoteDB->Connected());
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")), QStringLiteral("0"));
}

// The production transport: the same execute family and reads through Qt's
// ODBC driver (unixODBC's SQLite driver), with the dialect adapter.
TEST_F(DataModulesTest, OdbcTransportRunsBatchesAndReads) {
    // The "sqliteodbc:" host selects the ODBC transport, as Transport() confirms.
    ASSERT_TRUE(connectRemote(QStringLiteral("sqliteodbc:db")));
    ASSERT_EQ(gData->RemoteDB->Transport(), TDbTransport::Odbc);
    // The doubled quote in O''K checks that literal escaping survives the adapter and the driver.
    // The statement is added twice: the first run inserts with Units 1, and the second finds the
    // row and updates it to 2.
    SQLBuffer1->Add(QStringLiteral("IF EXISTS ( SELECT * FROM STKDailyStats WHERE CO = 'O''K' ) UPDATE STKDailyStats "
                                   "SET [Units] = '2' WHERE CO = 'O''K' ELSE INSERT INTO STKDailyStats ( [CO], [Units] ) "
                                   "VALUES ( 'O''K','1') ;"));
    SQLBuffer1->Add(SQLBuffer1->Line(0));
    EXPECT_TRUE(gData->rem_ExecSQL(1));
    TDBQuery q(gData->RemoteDB);
    q.SQL << QStringLiteral("SELECT TOP(1) [CO], [Units] FROM STKDailyStats WITH (NOLOCK) ORDER BY [RecID]");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CO")).AsString(), QStringLiteral("O'K"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Units")).AsInteger(), 2);

    // In this batch the second insert puts text into Units and fails. The first insert is rolled
    // back with it, so only the earlier O'K row remains.
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    SQLBuffer1->Add(QStringLiteral("INSERT INTO STKDailyStats (CO) VALUES ('keep') ;"));
    SQLBuffer1->Add(QStringLiteral("INSERT INTO STKDailyStats (Units) VALUES ('x') ;"));
    EXPECT_FALSE(gData->rem_ExecSQL(1));
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM STKDailyStats")), QStringLiteral("1"));
}

} // namespace

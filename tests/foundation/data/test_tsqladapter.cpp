// The T-SQL forms the program writes, adapted for the embedded engine and run
// against databases made from the schema.
#include "foundation/data/dbconnection.h"
#include "foundation/data/tsqladapter.h"
#include "foundation/state/globals.h"
#include "platform/clock.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

// A fixed context, connection number 51 and a fixed time with milliseconds, so @@SPID and
// current_timestamp rewrite to known text.
TAdaptContext ctx51() {
    TAdaptContext c;
    c.spid = 51;
    c.now = QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12, 345));
    return c;
}

// Adapts a batch that must hold exactly one statement and returns its SQL. An empty result fails
// the size check and returns an empty string, so the caller's comparison fails instead of reading
// past the end.
QString adaptOne(const QString &sql) {
    auto v = TSqlAdaptBatch(sql, ctx51());
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? QString() : v.front().sql;
}

// Semicolons inside quoted literals such as 'a ; b' and 'it''s;', and inside bracketed names such
// as [B;C], do not split the batch. The blank piece between the last two separators is dropped,
// and each part loses its trailing " ;" and CRLF.
TEST(TSqlAdapter, SplitsBatchesOutsideLiteralsOnly) {
    const QStringList parts = TSqlSplitBatch(
        QStringLiteral("UPDATE A SET X = 'a ; b' ;\r\nINSERT INTO [B;C] VALUES ('it''s;') ;\r\n ;\r\n"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("UPDATE A SET X = 'a ; b'"));
    EXPECT_EQ(parts[1], QStringLiteral("INSERT INTO [B;C] VALUES ('it''s;')"));
}

// TOP(n) and TOP n are removed and become LIMIT n at the end. WITH (NOLOCK) is removed in any case
// and spacing. @@SPID becomes the context's number and current_timestamp its time. Removed words
// leave their neighbouring spaces, hence the double spaces in the expected text.
TEST(TSqlAdapter, RewritesTheKnownForms) {
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"SELECT TOP(200) * FROM SVRTrig WITH (NOLOCK) WHERE Status = '0' ORDER BY [RecID]",
         "SELECT  * FROM SVRTrig  WHERE Status = '0' ORDER BY [RecID] LIMIT 200"},
        {"SELECT TOP 5 [CO] FROM X", "SELECT  [CO] FROM X LIMIT 5"},
        {"SELECT * FROM vcErrorMessages with ( nolock ) WHERE [Suite] = 'ORVANTA'",
         "SELECT * FROM vcErrorMessages  WHERE [Suite] = 'ORVANTA'"},
        {"SELECT @@SPID AS SPID", "SELECT 51 AS SPID"},
        {"SELECT current_timestamp as SDate", "SELECT '2025-03-07 10:11:12.345' as SDate"},
        // Literals are never touched.
        {"SELECT 'WITH (NOLOCK) @@SPID current_timestamp TOP(1)' AS T",
         "SELECT 'WITH (NOLOCK) @@SPID current_timestamp TOP(1)' AS T"},
        {"UPDATE T SET [Text1] = 'O''Brien' WHERE [RecID] = '7'",
         "UPDATE T SET [Text1] = 'O''Brien' WHERE [RecID] = '7'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(adaptOne(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A form the adapter cannot rewrite raises EDatabaseError whose message names it. Examples are
// @@ROWCOUNT, a lock hint other than NOLOCK, TOP with PERCENT, DECLARE, IF without EXISTS, and an
// unclosed literal.
TEST(TSqlAdapter, UnknownFormsFailNamingTheForm) {
    struct Case { const char *in; const char *named; };
    const Case cases[] = {
        {"SELECT @@ROWCOUNT", "@@ROWCOUNT"},
        {"SELECT * FROM T WITH (ROWLOCK)", "WITH (ROWLOCK)"},
        {"SELECT TOP 10 PERCENT * FROM T", "PERCENT"},
        {"DECLARE @x int", "DECLARE"},
        {"IF 1 = 1 SELECT 1", "IF without EXISTS"},
        {"SELECT 'open", "Unclosed quotation mark"},
    };
    for (const Case &c : cases) {
        try {
            TSqlAdaptBatch(QString::fromUtf8(c.in), ctx51());
            ADD_FAILURE() << "no error for " << c.in;
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.named))) << e.Message().toStdString();
        }
    }
}

// IF EXISTS becomes one IfExists statement with a test query and one statement in each branch. The
// ELSE inside the literal and the ELSE of the CASE are not taken as the branch separator, and the
// bracket of (B = 1) does not end the test early.
TEST(TSqlAdapter, IfExistsSplitsIntoTestAndBranches) {
    auto v = TSqlAdaptBatch(
        QStringLiteral("IF EXISTS ( SELECT * FROM T WHERE A = 'ELSE' AND (B = 1) ) UPDATE T SET C = "
                       "CASE WHEN D = 1 THEN 'x' ELSE 'y' END WHERE A = '1' ELSE INSERT INTO T ( A ) VALUES ( '1')"),
        ctx51());
    ASSERT_EQ(v.size(), 1u);
    const TAdaptedStatement &st = v[0];
    EXPECT_EQ(st.kind, TAdaptedStatement::IfExists);
    EXPECT_EQ(st.test, QStringLiteral("SELECT * FROM T WHERE A = 'ELSE' AND (B = 1)"));
    ASSERT_EQ(st.thenPart.size(), 1u);
    EXPECT_EQ(st.thenPart[0].sql,
              QStringLiteral("UPDATE T SET C = CASE WHEN D = 1 THEN 'x' ELSE 'y' END WHERE A = '1'"));
    ASSERT_EQ(st.elsePart.size(), 1u);
    EXPECT_EQ(st.elsePart[0].sql, QStringLiteral("INSERT INTO T ( A ) VALUES ( '1')"));
}

// Statements as the program sends them, run on real embedded databases.
class AdapterOnEngine : public ::testing::Test {
protected:
    // Both databases sit in the folder root, so the "sqlite:." host names the folder itself. The
    // connect string uses the same keys a SQL Server one does.
    void SetUp() override {
        store = testenv::MakeDatabase(folder.Path(), QStringLiteral("Store"), {QStringLiteral("store")});
        common = testenv::MakeDatabase(folder.Path(), QStringLiteral("Common"), {QStringLiteral("common")});
        conn.ConnectString = QStringLiteral("Provider Name=SQL Server;Server=sqlite:.;Database=Store;User ID=;"
                                            "Password=;Login Prompt=False;Connect Timeout=0;");
        conn.Connect();
    }
    // Releases any clock a test fixed, so later tests read the real time.
    void TearDown() override { platform::ReleaseEngineClock(); }
    testenv::ProgramFolder folder;
    QString store, common;
    TDBConnection conn{QStringLiteral("Orvanta")};
};

TEST_F(AdapterOnEngine, UpdateOrInsertStatementInsertsThenUpdates) {
    // The daily-stats upsert as the program writes it. Its UPDATE spells Dayno while the test
    // spells DayNo, so column names must match whatever their case.
    auto upsert = [](const QString &qty) {
        return QStringLiteral("IF EXISTS ( SELECT * FROM STKDailyStats WHERE CO = '01' AND Branch = '001' AND "
                              "StockCode = 'A''1' AND LinkCode = '' AND Period = '202503' AND DayNo = '07' ) "
                              "UPDATE STKDailyStats SET [SaleQty] = '%1',[Units] = '2' WHERE CO = '01' AND "
                              "Branch = '001' AND StockCode = 'A''1' AND LinkCode = '' AND Period = '202503' AND "
                              "Dayno = '07' ELSE INSERT INTO STKDailyStats ( [CO], [Branch], [StockCode], "
                              "[LinkCode], [Period], [Dayno], [SaleQty], [Units]   ) VALUES ( '01','001','A''1',"
                              "'','202503','07','%1','2') ;")
            .arg(qty);
    };
    // Two upserts in one batch: the first inserts SaleQty 12.5, and the second finds that row and
    // sets it to 3. One row remains, and the day written as '07' reads back as 7.
    conn.ExecuteBatch(upsert(QStringLiteral("12.5")) + QStringLiteral("\r\n") + upsert(QStringLiteral("3")));
    EXPECT_EQ(testenv::Rows(store, QStringLiteral("SELECT StockCode, Period, DayNo, SaleQty FROM STKDailyStats")),
              QStringList{QStringLiteral("A'1|202503|7|3")});
}

// Of 250 rows, TOP(200) returns 200. LIKE ('gsm%') matches GSMSTAT whatever the case, the
// lower-case "recid" finds RecID, and ORDER BY puts RecID 1 first.
TEST_F(AdapterOnEngine, TopRowsInRecordOrderAndCaseInsensitiveText) {
    QString seed;
    for (int i = 0; i < 250; ++i)
        seed += QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp, Status) VALUES ('01','001','GSMSTAT','0');");
    testenv::Exec(store, seed);
    TDBQuery q(&conn);
    q.SQL << QStringLiteral("SELECT TOP(200) * FROM SVRTrig WITH (NOLOCK) ")
          << QStringLiteral(" WHERE CO = '01' AND Branch = '001' AND TxTp LIKE ('gsm%') AND Status = '0' ")
          << QStringLiteral(" ORDER BY [RecID] ");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 200);
    EXPECT_EQ(q.FieldByName(QStringLiteral("recid")).AsInteger(), 1);
}

// A fixed engine clock makes current_timestamp return exactly the given time. @@SPID equals the
// connection's SPID, and a second connection to the same database gets a different number.
TEST_F(AdapterOnEngine, EngineClockAndConnectionNumber) {
    platform::FixEngineClock(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    TDBQuery q(&conn);
    q.SQL << QStringLiteral("SELECT current_timestamp as SDate, @@SPID AS SPID");
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("SDate")).AsDateTime(),
              QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SPID")).AsInteger(), conn.SPID());

    TDBConnection other(QStringLiteral("Other"));
    other.ConnectString = conn.ConnectString;
    other.Connect();
    EXPECT_NE(other.SPID(), conn.SPID());
}

// :CO appears twice and one ParamByName value fills both places. The row of company 02 is left
// out, and ordering by Priority puts the company row before the branch row.
TEST_F(AdapterOnEngine, NamedParametersRepeatedInUnion) {
    testenv::Exec(store, QStringLiteral(
        "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('01','','','',5,'co');"
        "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('01','001','','',5,'br');"
        "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('02','','','',5,'x');"));
    TDBQuery q(&conn);
    q.SQL << QStringLiteral("SELECT 'CO' AS [ParamCode], [ParamNo], [ParamValue], 1 AS [Priority]   FROM SYSParameter "
                            "WITH (NOLOCK)  WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] = '' AND UserCode = ''  "
                            "UNION ALL SELECT 'BRANCH' AS [ParamCode], [ParamNo], [ParamValue], 2 AS [Priority]   "
                            "FROM SYSParameter WITH (NOLOCK)  WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] = "
                            "'' AND [UserCode] = ''  ORDER BY [Priority]");
    q.ParamByName(QStringLiteral("CO"), QStringLiteral("01"));
    q.ParamByName(QStringLiteral("Branch"), QStringLiteral("001"));
    q.Open();
    QStringList got;
    for (q.First(); !q.Eof(); q.Next())
        got << q.FieldByName(QStringLiteral("ParamCode")).AsString() + QLatin1Char('=') +
                   q.FieldByName(QStringLiteral("ParamValue")).AsString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("CO=co"), QStringLiteral("BRANCH=br")}));
}

// SUBSTRING(..., 6, 5) takes "03/07" from a "yyyy/mm/dd" text. Only Ann's birthday matches, and
// the left join counts her one POSEMP row on that date, so SMSSent is 1.
TEST_F(AdapterOnEngine, JoinGroupAndSubstringAsTheBirthdayListUsesThem) {
    testenv::Exec(store, QStringLiteral(
        "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName, BirthDate) VALUES ('01','001','E1','Ann','1990/03/07');"
        "INSERT INTO EMPMaster (CO, Branch, EmplNo, EmplName, BirthDate) VALUES ('01','001','E2','Bob','1985/03/08');"
        "INSERT INTO EMPTxans (CO, Branch, EmplNo, TranDate, TxTp) VALUES ('01','001','E1','2025/03/07','POSEMP');"));
    TDBQuery q(&conn);
    q.SQL << QStringLiteral(
        "SELECT T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone],  "
        "COUNT(T1.EmplNo) AS [SMSSent] FROM EMPMaster T0 WITH (NOLOCK) LEFT OUTER JOIN EMPTxans T1 ON T1.[CO] = "
        "T0.[CO] AND T1.[Branch] = T0.[Branch] AND T1.[EmplNo] = T0.[EmplNo] AND T1.[TranDate] = '2025/03/07' AND "
        "T1.[TxTp] = 'POSEMP' WHERE T0.[CO] = '01' AND T0.[Branch] = '001' AND SUBSTRING(T0.[BirthDate], 6, 5) = "
        "SUBSTRING('2025/03/07', 6, 5) GROUP BY T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], "
        "T0.[Telephone], T0.[CellPhone] ORDER BY [EmplName]");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("EmplNo")).AsString(), QStringLiteral("E1"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("SMSSent")).AsInteger(), 1);
}

// Text in the integer RecID fails as a statement error, not marked as a lost connection, so it is
// told apart from a dropped link.
TEST_F(AdapterOnEngine, ValueThatDoesNotConvertFailsAsOnTheServer) {
    try {
        conn.ExecuteBatch(QStringLiteral("INSERT INTO SVRTrig (RecID, CO) VALUES ('abc', '01') ;"));
        FAIL() << "a text in an integer column was accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(e.ConnectionLost());
        EXPECT_FALSE(e.Message().isEmpty());
    }
}

} // namespace

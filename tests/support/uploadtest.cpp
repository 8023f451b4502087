/*
 * Sets up the upload tests' world. SetUp builds the common, store and head-office databases in the
 * fixture's folder, fills in the store's global settings, fixes both clocks and connects the
 * modules, and TearDown releases the clocks again. The helpers either arrange input (SVRTrig rows
 * in the store, SQLite triggers at the head office that abort chosen inserts) or read results back
 * (trigger rows, the run log with its time prefix removed, the saved statement file, head-office
 * row counts).
 */
#include "uploadtest.h"

#include <QRegularExpression>

namespace testenv {

namespace {
// This is the log prefix that the fixed local clock produces; it must match the time given to
// FixLocalClock in SetUp.
const QString kLog = QStringLiteral("  [03/07-10:11:12]  ");

// Doubles single quotes for SQL literals, so O'Neil becomes O''Neil.
QString Quoted(QString text) { return text.replace(QLatin1Char('\''), QLatin1String("''")); }
} // namespace

void UploadTest::SetUp() {
    common = MakeDatabase(folder.File("db"), QStringLiteral("Common"), {QStringLiteral("common")});
    store = MakeDatabase(folder.File("db"), QStringLiteral("Store"), {QStringLiteral("store")});
    remote = MakeDatabase(folder.File("db"), QStringLiteral("HQ"), {QStringLiteral("headoffice")});
    CommonDBSettings.Host = QStringLiteral("sqlite:db");
    CommonDBSettings.DBName = QStringLiteral("Common");
    LocalDBSettings.Host = QStringLiteral("TILLHOST");
    LocalDBSettings.DBName = QStringLiteral("TillDB");
    CompanyInfo.CO = QStringLiteral("01");
    BranchInfo.Branch = QStringLiteral("001");
    PCName = QStringLiteral("STORE-PC-7");
    // A null userCode leaves the global UserCode as it was, while an empty but non-null value
    // overwrites it.
    if (!userCode.isNull())
        UserCode = userCode;
    RemoteHost = QStringLiteral("hqhost");
    RemoteDBase = QStringLiteral("HQ");
    platform::FixEngineClock(serverTime);
    platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
    // ASSERT inside SetUp ends the test when a connection fails, so no body runs against
    // unconnected modules.
    ASSERT_TRUE(cData->ConnectDB_Common());
    ASSERT_TRUE(gData->ConnectDB_ORV(QString(), QStringLiteral("sqlite:db"), QStringLiteral("Store"), QString(),
                                     QString(), QStringLiteral("N")));
    ASSERT_TRUE(gData->ConnectDB_Remote(QString(), QStringLiteral("sqlite:db"), QStringLiteral("HQ"), QString(),
                                        QString(), QStringLiteral("N")));
    // Clearing the log here means logText shows only lines written during the test.
    LogMemo->Clear();
}

void UploadTest::TearDown() {
    // Both clocks are released so that later tests see real time.
    platform::ReleaseEngineClock();
    platform::ReleaseLocalClock();
}

void UploadTest::addTrigger(const QString &key, const QString &co) { addTriggerOf(txTp, key, co); }

void UploadTest::addTriggerOf(const QString &type, const QString &key, const QString &co, const QString &branch,
                              const QString &status) {
    Exec(store, QStringLiteral("INSERT INTO SVRTrig (CO, Branch, TxTp, StockCode, Status) "
                               "VALUES ('%1','%2','%3','%4','%5');")
                    .arg(co, branch, type, Quoted(key), status));
}

void UploadTest::setTrigRow(const QString &key, const QString &co) {
    TrigRow = TTrigRow();
    TrigRow.CO = co;
    TrigRow.Branch = QStringLiteral("001");
    TrigRow.TxTp = txTp;
    TrigRow.StockCode = key;
}

QString UploadTest::trigger(int recId, const char *columns) const {
    // value(0) gives empty text when no row has this RecID.
    return Rows(store, QStringLiteral("SELECT %1 FROM SVRTrig WHERE RecID = %2").arg(QLatin1String(columns)).arg(recId))
        .value(0);
}

QStringList UploadTest::logText() const {
    static const QRegularExpression anyTime(QStringLiteral("^  \\[03/07-\\d\\d:\\d\\d:\\d\\d\\]  "));
    QStringList out;
    for (const QString &l : LogMemo->Lines()) {
        qsizetype prefix = -1;
        // With anyLogTime, any time on 03/07 is stripped. Otherwise only the exact fixed prefix is
        // stripped.
        if (anyLogTime) {
            const QRegularExpressionMatch m = anyTime.match(l);
            if (m.hasMatch())
                prefix = m.capturedLength();
        } else if (l.startsWith(kLog)) {
            prefix = kLog.size();
        }
        // A line with an unexpected prefix is kept whole behind "<bad prefix>", so a comparison
        // shows the line instead of silently dropping it.
        out << (prefix >= 0 ? l.mid(prefix) : QStringLiteral("<bad prefix>") + l);
    }
    return out;
}

void UploadTest::rejectRow(const QString &tableName, const QString &event, const QString &column,
                           const QString &value, const QString &message) {
    // The SQLite trigger runs before the event, and RAISE(ABORT) makes the head-office statement
    // fail with the given message.
    Exec(remote, QStringLiteral("CREATE TRIGGER RejectBad BEFORE %1 ON %2 WHEN NEW.%3 = '%4' "
                                "BEGIN SELECT RAISE(ABORT, '%5'); END;")
                     .arg(event, tableName, column, Quoted(value), message));
}

void UploadTest::rejectAtHeadOffice(const QString &value, const QString &column) {
    rejectRow(table, QStringLiteral("INSERT"), column, value, QStringLiteral("row rejected by the head office"));
}

void UploadTest::runRejected() {
    // The single OK click answers the error box that the rejected execute raises. Finish then
    // confirms that exactly this box appeared.
    orvtest::ModalAnswerer answers{orvtest::ClickButton(QStringLiteral("OK"))};
    hsc_ReadSvrTrig();
    ASSERT_TRUE(answers.Finish());
    // The first trigger is expected to end with status 2 and a return message starting
    // "Uni.rem_ExecSQL".
    EXPECT_TRUE(trigger(1).startsWith(QStringLiteral("2|Uni.rem_ExecSQL")));
}

QString UploadTest::sentStatements() const { return folder.Read("SQL/SQLError-RemoteDB.TXT"); }

// The saved file separates statements with CRLF, so the split gives one entry per line.
QStringList UploadTest::sentLines() const { return sentStatements().split(QStringLiteral("\r\n")); }

QString UploadTest::headOfficeCount() const {
    return Scalar(remote, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
}

} // namespace testenv

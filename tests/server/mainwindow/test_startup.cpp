// The main window's start-up and its upload cycle on real common, store and
// head-office databases beside a program folder of the test's own.
#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/statusbar.h"
#include "server/mainwindow/main000.h"
#include "server/triggers/trigcontrol.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::ModalAnswerer;
using orvtest::PressKey;

const char *kCommonSeed =
    "INSERT INTO vcServicesQX (Suite, SvrName, CO, Branch, LocDBConnector, LocDBHost, LocDBDBase, LocDBUser, "
    "LocDBPswd, RemDBConnector, RemDBHost, RemDBDBase, RemDBUser, RemDBPswd, RunInterval0) VALUES "
    "('ORVANTA', 'QXHQSVR', '01', '001', 'SQLOLEDB.1', 'sqlite:db', 'Store', 'sa', 'pw', 'SQLOLEDB.1', "
    "'sqlite:db', 'HQ', 'sa', 'pw', 30);"
    "INSERT INTO vcSettings (DisplayName, DBHost, DBDBase, DefCO, DefBranch) VALUES "
    "('Demo Store', 'sqlite:db', 'Store', '01', '001');"
    "INSERT INTO vcMainMenu (PgmName, DisplayName) VALUES ('orvHQServer', 'Tessaro Head-Office Upload Server');"
    "INSERT INTO vcVersions (Suite, PgmName, Description, Version) VALUES "
    "('ORVANTA', 'orvHQServer', 'Tessaro Head-Office Upload Server', '1.00.01');";

// The system user, company 01 with branch 001 and March 2025 open.
const char *kStoreSeed =
    "INSERT INTO SysUser (UserCode, UserPswd, UserName, Status, UserGroup, DefCO, DefBranch) VALUES "
    "('SYSTEM', 'S3CRET', 'System User', 'A', 'ADMIN', '01', '001');"
    "INSERT INTO SysUserGroup (CO, UserGroup) VALUES ('01', 'ADMIN');"
    "INSERT INTO SysUserComp (UserCode, CO, Branch) VALUES ('SYSTEM', '01', '001');"
    "INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Orvanta Retail');"
    "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01', '001', 'Main Branch');"
    "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES "
    "('01', 202502, '2025/02/01', '2025/02/28', 'Y', 'Y'), ('01', 202503, '2025/03/01', '2025/03/31', 'Y', 'Y');"
    "INSERT INTO SysTax (SeqNo, TaxCode, TaxDesc, TaxRate, FromDate, ToDate) VALUES "
    "(1, 'S', 'Standard', 15, '2000/01/01', '2099/12/31');"
    "INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, Units) VALUES "
    "('01', '001', 'BREAD', '', 202503, 7, 42, 1);"
    "INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode) VALUES ('0', '01', '001', 'GSMSDS', '20250307');";

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        common = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Common"), {QStringLiteral("common")},
                                       QString::fromLatin1(kCommonSeed));
        store = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Store"), {QStringLiteral("store")},
                                      QString::fromLatin1(kStoreSeed));
        remote = testenv::MakeDatabase(folder.File("db"), QStringLiteral("HQ"), {QStringLiteral("headoffice")});
        folder.Write("orvWorkstation.ini",
                     QStringLiteral("[Common]\r\nHost=sqlite:db\r\nDBName=Common\r\n[Local]\r\nHost=sqlite:db\r\n"
                                    "DBName=Store\r\n[Till]\r\nCompany=01\r\nBranch=001\r\n"));
        folder.Write("orvService.ini", QStringLiteral("[Service]\r\nSystemUserCode=SYSTEM\r\nSystemUserPswd=S3CRET\r\n"));
        platform::FixEngineClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
    }
    void TearDown() override {
        platform::SetCommandLine(QCoreApplication::arguments());
        platform::ReleaseEngineClock();
        platform::ReleaseLocalClock();
    }
    // Shows the window and waits for its start-up to end (the window closed,
    // or its last step done).
    void start(TfrmMAIN000 &w, const QStringList &args, const std::function<bool()> &alsoDone = {}) {
        platform::SetCommandLine(QStringList{folder.File("orvHQServer")} + args);
        frmMAIN000 = &w;
        w.show();
        testenv::WaitFor(
            [&] {
                return !w.isVisible() || w.btnStop->isVisible() || log().contains("Press Start") ||
                       (alsoDone && alsoDone());
            },
            8000);
        testenv::WaitFor([] { return false; }, 100);
    }
    QString log() const { return LogMemo ? LogMemo->Text() : QString(); }

    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    QString common, store, remote;
};

TEST_F(StartUp, WithoutCommandLineTheSettingsRowIsNotFoundAndTheWindowCloses) {
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {});
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text,
              QStringLiteral("[MAIN000-GetServiceSettings] Branch Settings NOT FOUND on vcServicesQX : [] - "));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(log().contains(QStringLiteral("Connected to Common DB")));
    EXPECT_EQ(EXETitle, QStringLiteral("Tessaro Head-Office Upload Server"));
    EXPECT_EQ(UserCode, QStringLiteral("SYSTEM"));
    EXPECT_EQ(PgmAccessNo, 4);
}

TEST_F(StartUp, BlankArgumentsCountAsNotGiven) {
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {QStringLiteral(" "), QStringLiteral("\t")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(answers[0].text.endsWith(QStringLiteral(": [] - ")));
}

TEST_F(StartUp, MissingDatabaseSettingsRowClosesTheWindow) {
    testenv::Exec(common, QStringLiteral("DELETE FROM vcSettings;"));
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {QStringLiteral("01"), QStringLiteral("001")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("[MAIN000-GetServiceSettings] HQ Remote Settings NOT FOUND Common vcSettngs"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StartUp, ServiceSettingsReadErrorIsShownAndClosesTheWindow) {
    testenv::Exec(common, QStringLiteral("DROP TABLE vcServicesQX;"));
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {QStringLiteral("01"), QStringLiteral("001")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(answers[0].text.startsWith(QStringLiteral("SQL Error on Table: vsServices :-\r")));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StartUp, FailedCommonConnectIsShownByTheDefaultBoxAndTheWindowStaysOpen) {
    QFile::remove(common);
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {QStringLiteral("01"), QStringLiteral("001")}, [&] { return answers.Count() == 1; });
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(answers[0].text.startsWith(
        QStringLiteral("DataUCMN.CommonConnect - Failed to connect to database [Common]. Reason: ")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.btnStart->isVisible());
    EXPECT_FALSE(w.MainTimer->isActive());
}

TEST_F(StartUp, RefusedVersionMismatchClosesTheWindow) {
    testenv::Exec(common, QStringLiteral("UPDATE vcVersions SET Version = '9.99.99';"));
    TfrmMAIN000 w;
    ModalAnswerer answers{PressKey(Qt::Key_Return)};
    start(w, {QStringLiteral("01"), QStringLiteral("001")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].className, QStringLiteral("TfrmCMN010"));
    EXPECT_FALSE(w.isVisible());
}

QStringList logLines() {
    QStringList out;
    for (const QString &l : LogMemo->Lines())
        out << l.mid(QStringLiteral("  [03/07-10:11:12]  ").size());
    return out;
}

TEST_F(StartUp, LogsInShowsTheSessionAndStartsWithAuto) {
    TfrmMAIN000 w;
    ModalAnswerer none;
    start(w, {QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("AUTO")});
    ASSERT_TRUE(none.Finish());
    ASSERT_TRUE(w.isVisible());
    const QStringList log = logLines();
    const QStringList expected = {QStringLiteral("Connected to Common DB"), QStringLiteral("Connected to Store DB"),
                                  QStringLiteral("Log-User : SYSTEM"), QStringLiteral("Press Start to Begin Server"),
                                  QStringLiteral("Starting Server....")};
    EXPECT_EQ(log.mid(log.size() - 5), expected);
    EXPECT_EQ(w.lblCompany->text(), QStringLiteral("[01] - Orvanta Retail"));
    EXPECT_EQ(w.lblBranch->text(), QStringLiteral("[001] - Main Branch"));
    EXPECT_EQ(w.StatusBar1->Panel(1).Text, QStringLiteral("Interval : 30 Secs"));
    EXPECT_EQ(w.StatusBar1->Panel(2).Text, QStringLiteral("Version : 1.00.01"));
    EXPECT_TRUE(w.btnStop->isVisible());
    EXPECT_FALSE(w.btnStart->isVisible());
    EXPECT_FALSE(w.btnClose->isVisible());
    EXPECT_TRUE(w.MainTimer->isActive());
    EXPECT_EQ(w.MainTimer->interval(), 30000);
    // Start-up closes the connections it opened.
    EXPECT_FALSE(gData->Orvanta->Connected());
    EXPECT_FALSE(cData->OrvantaCommon->Connected());

    // One cycle: both databases, the period, the pending trigger.
    LogMemo->Clear();
    w.MainTimerTimer();
    EXPECT_EQ(testenv::Rows(store, QStringLiteral("SELECT Status, ReturnMsg FROM SVRTrig")),
              QStringList{QStringLiteral("9|Processed Successfully")});
    EXPECT_EQ(testenv::Scalar(remote, QStringLiteral("SELECT SaleQty FROM STKDailyStats")), QStringLiteral("42"));
    EXPECT_EQ(CurrentAP, 202503);
    EXPECT_EQ(CurrentAPFrom, QStringLiteral("2025/03/01"));
    EXPECT_EQ(CurrentAPTo, QStringLiteral("2025/03/31"));
    EXPECT_EQ(logLines().mid(0, 8),
              (QStringList{QStringLiteral("Re-Connecting to Store Database"),
                           QStringLiteral("Re-Connecting to Store Database. Connected."),
                           QStringLiteral("Connecting to Head Office DB:....."), QStringLiteral(" Host : sqlite:db"),
                           QStringLiteral(" Database : HQ"), QStringLiteral(" "), QStringLiteral("CONNECTED TO : HQ"),
                           QStringLiteral(" ")}));
    EXPECT_FALSE(gData->Orvanta->Connected());
    EXPECT_FALSE(gData->RemoteDB->Connected());
    EXPECT_TRUE(w.MainTimer->isActive());

    // Stop, then Close.
    w.btnStop->click();
    EXPECT_FALSE(w.MainTimer->isActive());
    EXPECT_EQ(logLines().mid(logLines().size() - 2),
              (QStringList{QStringLiteral("Stopping Server...."), QStringLiteral("Server Stopped")}));
    EXPECT_TRUE(w.btnStart->isVisible());
    w.btnClose->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StartUp, AutoOnlyExactlyAndAnIntervalOfZeroNeverRuns) {
    for (const char *third : {" AUTO", "auto"}) {
        TfrmMAIN000 w;
        start(w, {QStringLiteral("01"), QStringLiteral("001"), QString::fromLatin1(third)});
        EXPECT_TRUE(w.btnStart->isVisible()) << third;
        EXPECT_FALSE(w.MainTimer->isActive()) << third;
        w.close();
    }
    testenv::Exec(common, QStringLiteral("UPDATE vcServicesQX SET RunInterval0 = 0;"));
    TfrmMAIN000 w;
    start(w, {QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("AUTO")});
    EXPECT_TRUE(w.btnStop->isVisible());
    EXPECT_FALSE(w.MainTimer->isActive());
}

TEST_F(StartUp, RefusedLogInShowsItsTextAndClosesTheWindow) {
    folder.Write("orvService.ini", QStringLiteral("[Service]\r\nSystemUserCode=SYSTEM\r\nSystemUserPswd=wrong\r\n"));
    TfrmMAIN000 w;
    // The log-in's own box, then the start-up's error box with its text.
    ModalAnswerer answers{ClickButton(QStringLiteral("OK")), ClickButton(QStringLiteral("Close"))};
    start(w, {QStringLiteral("01"), QStringLiteral("001")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("Password is INVALID"));
    EXPECT_EQ(answers[1].Field(QStringLiteral("lblErrorNo")), QStringLiteral("999999"));
    EXPECT_EQ(answers[1].Field(QStringLiteral("lblPrgName")), QStringLiteral("MAIN000"));
    EXPECT_EQ(answers[1].Field(QStringLiteral("lblRoutine")), QStringLiteral("FormShow"));
    EXPECT_TRUE(answers[1].Field(QStringLiteral("edMessage")).contains(QStringLiteral("Log-In Error")));
    EXPECT_TRUE(answers[1].Field(QStringLiteral("edMessage")).contains(QStringLiteral("Password INVALID")));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(log().contains(QStringLiteral("wrong")));
}

TEST_F(StartUp, AFailedConnectInACycleHaltsTheServerUntilStopAndStart) {
    TfrmMAIN000 w;
    start(w, {QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("AUTO")});
    ASSERT_TRUE(w.MainTimer->isActive());
    QFile::remove(remote);
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    QMetaObject::invokeMethod(w.MainTimer, "timeout", Qt::DirectConnection);
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(answers[0].text.startsWith(
        QStringLiteral("DataUORV.OrvantaConnect - Failed to connect to database [HQ]. Reason: ")));
    EXPECT_EQ(logLines().last(), QStringLiteral(" "));
    EXPECT_FALSE(w.MainTimer->isActive());
    EXPECT_TRUE(w.btnStop->isVisible());
    EXPECT_EQ(testenv::Scalar(store, QStringLiteral("SELECT Status FROM SVRTrig")), QStringLiteral("0"));
}

TEST_F(StartUp, StopPressedDuringACycleKeepsTheServerStopped) {
    TfrmMAIN000 w;
    start(w, {QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("AUTO")});
    // Stop is pressed while the cycle lets the window handle its messages.
    QTimer::singleShot(0, w.btnStop, [&] { w.btnStop->click(); });
    w.MainTimerTimer();
    EXPECT_FALSE(w.MainTimer->isActive());
    EXPECT_TRUE(w.btnStart->isVisible());
}

} // namespace

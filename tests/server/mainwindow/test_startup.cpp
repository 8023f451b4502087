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

// One row each for the service settings of company 01 branch 001 (with run interval 30), the
// database settings, the menu entry whose display name becomes the window title, and the program's
// version.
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

class StartUp : public ::testing::Test {
protected:
    // Builds three SQLite databases under the folder's db path and writes both ini files into the
    // program folder. Both clocks are fixed so stamped dates and times are known.
    void SetUp() override {
        common = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Common"), {QStringLiteral("common")},
                                       QString::fromLatin1(kCommonSeed));
        store = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Store"), {QStringLiteral("store")});
        remote = testenv::MakeDatabase(folder.File("db"), QStringLiteral("HQ"), {QStringLiteral("headoffice")});
        folder.Write("orvWorkstation.ini",
                     QStringLiteral("[Common]\r\nHost=sqlite:db\r\nDBName=Common\r\n[Local]\r\nHost=sqlite:db\r\n"
                                    "DBName=Store\r\n[Till]\r\nCompany=01\r\nBranch=001\r\n"));
        folder.Write("orvService.ini", QStringLiteral("[Service]\r\nSystemUserCode=SYSTEM\r\nSystemUserPswd=S3CRET\r\n"));
        platform::FixEngineClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
    }
    // Restores the real command line and clocks for the tests that follow.
    void TearDown() override {
        platform::SetCommandLine(QCoreApplication::arguments());
        platform::ReleaseEngineClock();
        platform::ReleaseLocalClock();
    }
    // Shows the window and waits for its start-up to end (the window closed,
    // or its last step done).
    void start(TfrmMAIN000 &w, const QStringList &args, const std::function<bool()> &alsoDone = {}) {
        // The first argument is a program path inside the test's folder; the given args follow it.
        platform::SetCommandLine(QStringList{folder.File("orvHQServer")} + args);
        // Makes this window the global main window for the duration of start-up.
        frmMAIN000 = &w;
        w.show();
        // Start-up counts as over when the window closed, Stop shows (the server started), the log
        // asks to press Start, or the caller's extra condition holds. The wait lasts at most 8000
        // ms.
        testenv::WaitFor(
            [&] {
                return !w.isVisible() || w.btnStop->isVisible() || log().contains("Press Start") ||
                       (alsoDone && alsoDone());
            },
            8000);
        // A further 100 ms of event processing lets the steps after that point finish.
        testenv::WaitFor([] { return false; }, 100);
    }
    // LogMemo is null until a window has made it, so the log then reads as empty.
    QString log() const { return LogMemo ? LogMemo->Text() : QString(); }

    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    QString common, store, remote;
};

// Without arguments, company and branch are empty, hence the "[]" in the message. By then the
// Common connection, the title, the system user code and access number 4 are already set.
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

// Arguments made only of whitespace give the same empty key as no arguments.
TEST_F(StartUp, BlankArgumentsCountAsNotGiven) {
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {QStringLiteral(" "), QStringLiteral("\t")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(answers[0].text.endsWith(QStringLiteral(": [] - ")));
}

// With vcSettings emptied, the service row is found but the database settings are not.
TEST_F(StartUp, MissingDatabaseSettingsRowClosesTheWindow) {
    testenv::Exec(common, QStringLiteral("DELETE FROM vcSettings;"));
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {QStringLiteral("01"), QStringLiteral("001")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].text, QStringLiteral("[MAIN000-GetServiceSettings] HQ Remote Settings NOT FOUND Common vcSettngs"));
    EXPECT_FALSE(w.isVisible());
}

// With the service table dropped, the read fails with an SQL error box and the window closes.
TEST_F(StartUp, ServiceSettingsReadErrorIsShownAndClosesTheWindow) {
    testenv::Exec(common, QStringLiteral("DROP TABLE vcServicesQX;"));
    TfrmMAIN000 w;
    ModalAnswerer answers{ClickButton(QStringLiteral("OK"))};
    start(w, {QStringLiteral("01"), QStringLiteral("001")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_TRUE(answers[0].text.startsWith(QStringLiteral("SQL Error on Table: vsServices :-\r")));
    EXPECT_FALSE(w.isVisible());
}

// With the Common database removed, none of the usual end conditions come true, so the extra
// condition ends the wait at the first box. The window stays open with Start showing and the timer
// off.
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

// A newer stored version brings up the TfrmCMN010 dialog; Return answers it, and the window then
// closes.
TEST_F(StartUp, RefusedVersionMismatchClosesTheWindow) {
    testenv::Exec(common, QStringLiteral("UPDATE vcVersions SET Version = '9.99.99';"));
    TfrmMAIN000 w;
    ModalAnswerer answers{PressKey(Qt::Key_Return)};
    start(w, {QStringLiteral("01"), QStringLiteral("001")});
    ASSERT_TRUE(answers.Finish());
    EXPECT_EQ(answers[0].className, QStringLiteral("TfrmCMN010"));
    EXPECT_FALSE(w.isVisible());
}

} // namespace

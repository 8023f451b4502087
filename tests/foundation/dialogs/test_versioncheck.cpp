// The program version check against vcVersions and the version-mismatch box,
// on a real embedded common database.
#include "foundation/data/datamodules.h"
#include "foundation/dialogs/cmn010.h"
#include "foundation/services/statuspanels.h"
#include "foundation/services/versioncheck.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/statusbar.h"
#include "testenv.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::Inspect;
using orvtest::ModalAction;
using orvtest::ModalAnswerer;
using orvtest::PressKey;

// Key and close actions shared by the mismatch cases below; each is handed to a ModalAnswerer to
// answer the box.
const ModalAction Enter = PressKey(Qt::Key_Return);
const ModalAction Esc = PressKey(Qt::Key_Escape);
const ModalAction CtrlF12 = PressKey(Qt::Key_F12, Qt::ControlModifier);
// The close box of the title bar.
const ModalAction TitleBarClose = [](QWidget *w) { w->close(); };

class VersionCheckTest : public testenv::DatabaseTest {
protected:
    // Builds and connects a fresh common database in the test folder and fixes the engine clock at
    // 2025-03-07 10:11:12, so every row the check writes carries LastUpd 2025/03/07. The session
    // globals get known values that the expected rows are built from.
    void SetUp() override {
        common = testenv::MakeCommonDatabase(folder);
        ASSERT_TRUE(testenv::ConnectCommon());
        platform::FixEngineClock(QDateTime(QDate(2025, 3, 7), QTime(10, 11, 12)));
        SuiteCode = QStringLiteral("ORVANTA");
        EXEName = QStringLiteral("orvHQServer.exe");
        EXETitle = QStringLiteral("Tessaro Head-Office Upload Server");
        EXEVersion = QStringLiteral("14.47.42");
        // Starts empty so each test can see whether the check filled SystemVersion from a row.
        SystemVersion.clear();
        PCName = QStringLiteral("TILL-07");
    }
    // The clock and the global texts are process-wide, so they are reset here rather than left for
    // the next test.
    void TearDown() override {
        platform::ReleaseEngineClock();
        SystemVersion.clear();
        EXETitle.clear();
    }
    // Adds a row dated 2024/01/01 from OLD-PC, so an upgrade shows as a change of date and PC. The
    // values are placed into the SQL unquoted, so they must not contain a single quote;
    // UpgradeQuotesItsValues writes its own INSERT for that reason.
    void Record(const QString &pgm, const QString &version, const QString &description = QStringLiteral("Recorded")) {
        testenv::Exec(common, QStringLiteral("INSERT INTO vcVersions (Suite, PgmName, Description, Version, LastUpd, "
                                             "LastPCName) VALUES ('ORVANTA', '%1', '%2', '%3', '2024/01/01', 'OLD-PC')")
                                  .arg(pgm, description, version));
    }
    // Suite|PgmName|Description|Version|LastUpd|LastPCName of every row.
    QStringList VersionRows() const {
        return testenv::Rows(common, QStringLiteral("SELECT Suite, PgmName, Description, Version, LastUpd, LastPCName "
                                                    "FROM vcVersions ORDER BY RecID"));
    }
};

// With no row for the program, the check returns true without any box and inserts one row built
// from the session. That row holds SuiteCode, the program name, EXETitle, EXEVersion, the fixed
// date and PCName. SystemVersion stays empty.
TEST_F(VersionCheckTest, MissingRowIsAddedWithoutABox) {
    const struct {
        const char *exeName;
        const char *pgmName;
    } cases[] = {
        {"orvHQServer.exe", "orvHQServer"},
        {"a.b.exe", "a"},                 // the name up to the first dot
        {"orvHQServer", "orvHQServer"},   // a name without a dot is used whole
    };
    for (const auto &c : cases) {
        // Each case starts from an empty table so exactly one row is expected afterwards.
        testenv::Exec(common, QStringLiteral("DELETE FROM vcVersions"));
        EXEName = QString::fromUtf8(c.exeName);
        // An answerer given no actions; the test expects its Finish to succeed because no box
        // should appear.
        ModalAnswerer none;
        EXPECT_TRUE(sg_CheckEXEVersion()) << c.exeName;
        EXPECT_TRUE(none.Finish());
        EXPECT_EQ(VersionRows(), QStringList{QStringLiteral("ORVANTA|%1|Tessaro Head-Office Upload Server|14.47.42|"
                                                            "2025/03/07|TILL-07")
                                                 .arg(QString::fromUtf8(c.pgmName))})
            << c.exeName;
        EXPECT_TRUE(SystemVersion.isEmpty());
    }
}

// Apostrophes in every session value must reach the stored row unchanged. The second call must
// then match the row it wrote, which it shows by filling SystemVersion from it without a box.
TEST_F(VersionCheckTest, ValuesWithQuotesAreQuotedInTheInsert) {
    SuiteCode = QStringLiteral("O'RV");
    EXETitle = QStringLiteral("Tessaro's Server");
    PCName = QStringLiteral("BOB'S-PC");
    EXEName = QStringLiteral("x'y.exe");
    EXPECT_TRUE(sg_CheckEXEVersion());
    EXPECT_EQ(VersionRows(), QStringList{"O'RV|x'y|Tessaro's Server|14.47.42|2025/03/07|BOB'S-PC"});
    // The second run finds the row it added.
    ModalAnswerer none;
    EXPECT_TRUE(sg_CheckEXEVersion());
    EXPECT_TRUE(none.Finish());
    EXPECT_EQ(SystemVersion, "14.47.42");
}

// A trigger aborts every insert. The check still returns true with no box, nothing is stored, and
// the full failed INSERT statement, with its bracketed columns, is written to CMNSQLError.TXT in
// the test folder.
TEST_F(VersionCheckTest, FailedInsertStillLetsTheProgramGoOn) {
    testenv::Exec(common, QStringLiteral("CREATE TRIGGER NoInsert BEFORE INSERT ON vcVersions "
                                         "BEGIN SELECT RAISE(ABORT, 'versions are locked'); END"));
    ModalAnswerer none;
    EXPECT_TRUE(sg_CheckEXEVersion());
    EXPECT_TRUE(none.Finish());
    EXPECT_TRUE(VersionRows().isEmpty());
    EXPECT_TRUE(folder.Read("CMNSQLError.TXT")
                    .contains("INSERT INTO vcVersions ( [Suite], [PgmName], [Description], [Version], [LastUpd], "
                              "[LastPCName]    ) VALUES ( 'ORVANTA','orvHQServer',"
                              "'Tessaro Head-Office Upload Server','14.47.42','2025/03/07','TILL-07') ;"))
        << folder.Read("CMNSQLError.TXT").toStdString();
}

// 1.02.03a and 1.02.03A differ only in letter case, so no box appears. SystemVersion takes the
// recorded text, not the running one. A blank or all-space EXETitle is filled from the row's
// Description, while the row itself is never rewritten.
TEST_F(VersionCheckTest, EqualVersionsIgnoringCasePassSilently) {
    Record(QStringLiteral("orvHQServer"), QStringLiteral("1.02.03a"), QStringLiteral("From The Table"));
    EXEVersion = QStringLiteral("1.02.03A");
    const struct {
        const char *title;
        const char *after;
    } cases[] = {
        {"", "From The Table"},   // a blank title is taken from the row
        {"  ", "From The Table"},
        {"Own Title", "Own Title"},
    };
    for (const auto &c : cases) {
        EXETitle = QString::fromUtf8(c.title);
        ModalAnswerer none;
        EXPECT_TRUE(sg_CheckEXEVersion());
        EXPECT_TRUE(none.Finish());
        EXPECT_EQ(EXETitle, QString::fromUtf8(c.after));
        EXPECT_EQ(SystemVersion, "1.02.03a");
    }
    EXPECT_EQ(VersionRows(), QStringList{"ORVANTA|orvHQServer|From The Table|1.02.03a|2024/01/01|OLD-PC"});
}

TEST_F(VersionCheckTest, MismatchBoxOutcomes) {
    const struct {
        const char *what;
        const char *recorded;
        const char *running;
        ModalAction answer;
        bool result;
        bool upgraded;
    } cases[] = {
        {"newer, Enter", "14.47.41", "14.47.42", Enter, true, true},
        {"newer, the button", "14.47.41", "14.47.42", ClickButton("Press [ENTER] to Close"), true, true},
        {"newer, Esc", "14.47.41", "14.47.42", Esc, true, true},
        {"newer, title-bar close", "14.47.41", "14.47.42", TitleBarClose, false, false},
        {"newer, Ctrl+F12", "14.47.41", "14.47.42", CtrlF12, true, false},
        {"older, Enter", "14.47.41", "14.47.40", Enter, false, false},
        {"older, Esc", "14.47.41", "14.47.40", Esc, false, false},
        {"older, Ctrl+F12", "14.47.41", "14.47.40", CtrlF12, true, false},
        {"older, title-bar close", "14.47.41", "14.47.40", TitleBarClose, false, false},
        // Versions compare as the integers of their digits.
        {"99999 below 100000", "9.99.99", "10.00.00", Enter, true, true},
        {"100000 above 99999", "10.00.00", "9.99.99", Enter, false, false},
        {"123 below 10203", "1.2.3", "1.02.03", Enter, true, true},
        {"10203 above 123", "1.02.03", "1.2.3", Enter, false, false},
        {"same number, other text", "1.2.3", "12.3", Enter, false, false},
        // A version that is not digits and points refuses the upgrade.
        {"running with a letter", "14.47.41", "14.47.42b", Enter, false, false},
        {"recorded with a letter", "14.47.4x", "14.47.42", Enter, false, false},
        {"recorded empty", "", "14.47.42", Enter, false, false},
        {"recorded signed", "-1.00.00", "14.47.42", Enter, false, false},
        {"running too long for an Integer", "14.47.41", "99.999.999.999", Enter, false, false},
        {"not digits, but Ctrl+F12", "14.47.4x", "14.47.42", CtrlF12, true, false},
    };
    for (const auto &c : cases) {
        // The table is emptied each time so that VersionRows holds only this case's row.
        testenv::Exec(common, QStringLiteral("DELETE FROM vcVersions"));
        Record(QStringLiteral("orvHQServer"), QString::fromUtf8(c.recorded));
        EXEVersion = QString::fromUtf8(c.running);
        ModalAnswerer ans{c.answer};
        EXPECT_EQ(sg_CheckEXEVersion(), c.result) << c.what;
        EXPECT_TRUE(ans.Finish()) << c.what;
        // Exactly one modal must be seen, so even a refused upgrade raises no error box after the
        // mismatch box.
        EXPECT_EQ(ans.Count(), 1) << c.what;  // the box only: no error box
        // In every outcome SystemVersion holds the recorded version, read before the box was
        // shown.
        EXPECT_EQ(SystemVersion, QString::fromUtf8(c.recorded)) << c.what;
        // An upgraded row carries the running version, the fixed date and this PC. Any other
        // outcome leaves the recorded row as Record wrote it.
        const QString row = c.upgraded
            ? QStringLiteral("ORVANTA|orvHQServer|Recorded|%1|2025/03/07|TILL-07").arg(QString::fromUtf8(c.running))
            : QStringLiteral("ORVANTA|orvHQServer|Recorded|%1|2024/01/01|OLD-PC").arg(QString::fromUtf8(c.recorded));
        EXPECT_EQ(VersionRows(), QStringList{row}) << c.what;
        // No modal may remain open once the check returns, whichever way the box was closed.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
    }
}

// For a.b.exe the lookup uses "a", the text up to the first dot, while the box shows the full file
// name. Only row "a" is upgraded, and row "a.b" keeps its old version.
TEST_F(VersionCheckTest, ProgramFileWithTwoDotsIsLookedUpAndUpgradedByItsFirstName) {
    EXEName = QStringLiteral("a.b.exe");
    Record(QStringLiteral("a"), QStringLiteral("14.47.41"));
    Record(QStringLiteral("a.b"), QStringLiteral("14.47.41"), QStringLiteral("Other"));
    ModalAnswerer ans{Enter};
    EXPECT_TRUE(sg_CheckEXEVersion());
    ASSERT_TRUE(ans.Finish());
    EXPECT_EQ(ans[0].Field("lblEXEName"), "a.b.exe");
    // The row that was checked is the row that is upgraded.
    EXPECT_EQ(VersionRows(), (QStringList{"ORVANTA|a|Recorded|14.47.42|2025/03/07|TILL-07",
                                          "ORVANTA|a.b|Other|14.47.41|2024/01/01|OLD-PC"}));
    // After the upgrade row "a" holds the running version, so a second check finds the versions
    // equal and shows nothing.
    ModalAnswerer none;
    EXPECT_TRUE(sg_CheckEXEVersion());
    EXPECT_TRUE(none.Finish());
}

// The row is inserted here with doubled quotes in the SQL because Record would not quote them. The
// upgrade must then match and rewrite the row with the apostrophes intact.
TEST_F(VersionCheckTest, UpgradeQuotesItsValues) {
    SuiteCode = QStringLiteral("O'RV");
    PCName = QStringLiteral("BOB'S-PC");
    EXEName = QStringLiteral("x'y.exe");
    testenv::Exec(common, QStringLiteral("INSERT INTO vcVersions (Suite, PgmName, Description, Version) "
                                         "VALUES ('O''RV', 'x''y', 'Q', '1.00.00')"));
    ModalAnswerer ans{Enter};
    EXPECT_TRUE(sg_CheckEXEVersion());
    EXPECT_TRUE(ans.Finish());
    EXPECT_EQ(VersionRows(), QStringList{"O'RV|x'y|Q|14.47.42|2025/03/07|BOB'S-PC"});
}

// A trigger aborts every update, so answering Enter to a newer version makes the check return
// false. Only the mismatch box appears, the row keeps its old values, and the failed UPDATE
// statement is logged to CMNSQLError.TXT.
TEST_F(VersionCheckTest, FailedUpgradeRefuses) {
    Record(QStringLiteral("orvHQServer"), QStringLiteral("14.47.41"));
    testenv::Exec(common, QStringLiteral("CREATE TRIGGER NoUpdate BEFORE UPDATE ON vcVersions "
                                         "BEGIN SELECT RAISE(ABORT, 'versions are locked'); END"));
    ModalAnswerer ans{Enter};
    EXPECT_FALSE(sg_CheckEXEVersion());
    EXPECT_TRUE(ans.Finish());
    EXPECT_EQ(ans.Count(), 1);
    EXPECT_EQ(VersionRows(), QStringList{"ORVANTA|orvHQServer|Recorded|14.47.41|2024/01/01|OLD-PC"});
    EXPECT_TRUE(folder.Read("CMNSQLError.TXT")
                    .contains("UPDATE vcVersions SET [Version] = '14.47.42',[LastPCName] = 'TILL-07',"
                              "[Lastupd] = '2025/03/07' WHERE [Suite] = 'ORVANTA' AND [PgmName] = 'orvHQServer' ;"))
        << folder.Read("CMNSQLError.TXT").toStdString();
}

// Without the table, the check shows error box 900004 naming SysFuncGlobal and sg_CheckEXEVersion,
// then throws EDatabaseError once the box is closed.
TEST_F(VersionCheckTest, MissingTableShowsTheErrorBoxAndRaises) {
    testenv::Exec(common, QStringLiteral("DROP TABLE vcVersions"));
    ModalAnswerer ans{ClickButton(QStringLiteral("Close"))};
    EXPECT_THROW(sg_CheckEXEVersion(), EDatabaseError);
    ASSERT_TRUE(ans.Finish());
    ASSERT_EQ(ans.Count(), 1);
    EXPECT_EQ(ans[0].Field("lblErrorNo"), "900004");
    EXPECT_EQ(ans[0].Field("lblPrgName"), "SysFuncGlobal");
    EXPECT_EQ(ans[0].Field("lblRoutine"), "sg_CheckEXEVersion");
    const QString message = ans[0].Field("edMessage");
    EXPECT_TRUE(message.contains("SQL Error on Table: vcVersions :-")) << message.toStdString();
    EXPECT_TRUE(message.contains("vcVersions", Qt::CaseInsensitive));
    // Being longer than the prefix shows that the database's own reason text follows it.
    EXPECT_GT(message.trimmed().size(), QStringLiteral("SQL Error on Table: vcVersions :-").size());
}

// Ctrl+F12 closes the box with true and no upgrade, so only what the box showed is checked here.
// The focus is read while the box is open, before the key is sent.
TEST_F(VersionCheckTest, TheBoxShowsBothVersionsAndWaitsOnItsButton) {
    Record(QStringLiteral("orvHQServer"), QStringLiteral("14.47.41"));
    QString focus;
    ModalAnswerer ans{Inspect(
        [&](QWidget *) {
            if (QWidget *w = QApplication::focusWidget())
                focus = w->objectName();
        },
        CtrlF12)};
    EXPECT_TRUE(sg_CheckEXEVersion());
    ASSERT_TRUE(ans.Finish());
    // The title is SuiteCode joined to the box's caption.
    const orvtest::TModalSeen &box = ans[0];
    EXPECT_EQ(box.className, "TfrmCMN010");
    EXPECT_EQ(box.title, "ORVANTA : Program Version Mismatch");
    EXPECT_EQ(box.size, QSize(568, 279));
    EXPECT_EQ(box.Field("lblEXEName"), "orvHQServer.exe");
    EXPECT_EQ(box.Field("lblEXEVersion"), "14.47.42");
    EXPECT_EQ(box.Field("lblSystemVersion"), "14.47.41");
    EXPECT_EQ(box.Field("lblHeading"), "Program Upgrade Required");
    EXPECT_EQ(box.Field("lblNewVersion"), "A New Version is Available");
    EXPECT_EQ(box.Field("memMessage"), "\nThe Application will TERMINATE\n\nPlease run the Kelvaron to Upgrade");
    EXPECT_EQ(box.Field("btnClose"), "Press [ENTER] to Close");
    EXPECT_EQ(focus, "btnClose");
    // Centred on the primary screen.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Unlike the security box, this box takes no offset and is plainly centred in both directions.
    EXPECT_EQ(box.frame.left(), (screen.width() - box.frame.width()) / 2);
    EXPECT_EQ(box.frame.top(), (screen.height() - box.frame.height()) / 2);
}

TEST_F(VersionCheckTest, StatusBarNamesTheBoxAndPaintsItsMessagePanel) {
    // Built directly, without running the check, to look at its status bar.
    TfrmCMN010 frm;
    ASSERT_NE(frm.StatusBar1, nullptr);
    ASSERT_EQ(frm.StatusBar1->PanelCount(), 2);
    EXPECT_EQ(frm.StatusBar1->Panel(0).Text, "CMN010");
    EXPECT_EQ(frm.StatusBar1->Panel(0).Width, 80);
    EXPECT_EQ(frm.StatusBar1->Panel(1).Text, "Program Version Mismatch ");
    EXPECT_EQ(frm.StatusBar1->Panel(1).Width, 100);
    // Shown so that grab() renders a laid-out status bar.
    frm.show();
    // A message in the first logical panel is painted by the status-panel
    // painter, which the box's draw event hands the panel to.
    sg_SetStatusPanel(QStringLiteral("Error"), QStringLiteral("Refused"), frm.StatusBar1, 1);
    // The pixel sampled 4 pixels inside the panel's right edge, at its vertical centre, must be
    // pure red after the "Error" message is set.
    const QImage img = frm.StatusBar1->grab().toImage();
    const QRect r = frm.StatusBar1->PanelRect(1);
    EXPECT_EQ(img.pixelColor(r.right() - 4, r.center().y()), QColor(255, 0, 0));
    frm.close();
}

} // namespace

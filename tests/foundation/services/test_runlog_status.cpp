// The running log's line format and sinks, the status panels as painted, and
// the cursor words.
#include "foundation/data/datamodules.h"
#include "foundation/services/runlog.h"
#include "foundation/services/statuspanels.h"
#include "foundation/state/globals.h"
#include "platform/clock.h"
#include "platform/statusbar.h"
#include "testenv.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(RunningLog, LineFormatByLevelAndDirection) {
    // The clock is fixed so the time stamp in each line is known: month/day-hours:minutes:seconds.
    platform::FixLocalClock(QDateTime(QDate(2025, 11, 25), QTime(10, 11, 12)));
    struct Case { int level, direction; const char *marks; };
    // The level mark comes first: 0 gives ' ', 1 gives '? ', 2 gives '! ', and others give
    // nothing. The direction mark follows: 0 gives ' ', 1 gives '<- ', 2 gives '-> ', and others
    // give nothing. For example level 2 with direction 2 gives '! -> '.
    const Case cases[] = {{0, 0, "  "}, {1, 0, "?  "}, {2, 2, "! -> "}, {0, 1, " <- "}, {3, 0, " "}, {0, 3, " "},
                          {3, 3, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(sg_FormatLogLine(QStringLiteral("Text"), c.level, c.direction),
                  QString::fromLatin1(c.marks) + QStringLiteral("[11/25-10:11:12]  Text"))
            << c.level << "/" << c.direction;
    platform::ReleaseLocalClock();
}

TEST(RunningLog, WritesToTheMirrorAndTheWindowMemo) {
    testenv::ProgramFolder folder;
    platform::FixLocalClock(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 4)));
    QPlainTextEdit memo;
    // Lines always go to the LogMemo mirror. The memo only receives lines while it is the sink.
    AddLogLine(QStringLiteral("before the sink")); // the mirror only
    sg_SetLogSink(&memo);
    AddLogLine(QStringLiteral("Connected to Common DB"));
    // The sink is cleared so the global no longer refers to the local memo once it goes out of
    // scope.
    sg_SetLogSink(nullptr);
    EXPECT_EQ(LogMemo->Lines(), (QStringList{QStringLiteral("  [03/07-09:05:04]  before the sink"),
                                              QStringLiteral("  [03/07-09:05:04]  Connected to Common DB")}));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("  [03/07-09:05:04]  Connected to Common DB"));
    platform::ReleaseLocalClock();
}

// A bar as the dialogs have it: the form code, then the logical panels.
class StatusPanels : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(400, 21);
        // Owner-drawn panels are painted through sg_DrawStatusPanel, which is what gives them
        // their colours.
        bar.OnDrawPanel = [](TStatusBar &b, int index, QPainter &p, QRect r) { sg_DrawStatusPanel(b, index, p, r); };
        for (int w : {70, 180, 120}) {
            TStatusPanel p;
            p.Width = w;
            p.Text = QStringLiteral("plain");
            bar.AddPanel(p);
        }
    }
    // Samples a point 4 pixels inside the panel's right edge, where only the background shows.
    QColor pixel(int panel) {
        const QImage img = bar.grab().toImage();
        const QRect r = bar.PanelRect(panel);
        return img.pixelColor(r.right() - 4, r.center().y());
    }
    // Samples a point 8 pixels into the spot that starts 6 pixels right and 2 pixels down from the
    // panel's corner, so icons can be told apart.
    QColor iconPixel(int panel) {
        const QImage img = bar.grab().toImage();
        const QRect r = bar.PanelRect(panel);
        return img.pixelColor(r.left() + 6 + 8, r.top() + 2 + 8);
    }
    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    TStatusBar bar;
};

TEST_F(StatusPanels, EachKindPaintsItsColoursAndTheTextIsStored) {
    struct Case { const char *kind; QColor background; };
    const Case cases[] = {{"Msg", QColor(213, 255, 213)}, {"Info", QColor(255, 243, 159)}, {"Error", QColor(255, 0, 0)},
                          {"Warn", QColor(255, 255, 0)}, {"Alert", QColor(255, 166, 166)}};
    for (const Case &c : cases) {
        // Each kind sets panel 1 to owner-draw with its own background colour.
        sg_SetStatusPanel(QString::fromLatin1(c.kind), QStringLiteral("Invalid Supervisor Code"), &bar, 1);
        EXPECT_EQ(bar.Panel(1).Style, TStatusPanelStyle::OwnerDraw);
        EXPECT_EQ(pixel(1), c.background) << c.kind;
    }
    // The text and kind of the last call are stored by panel index.
    EXPECT_EQ(StatusPanelText[1], QStringLiteral("Invalid Supervisor Code"));
    EXPECT_EQ(StatusPanelKind[1], QStringLiteral("Alert"));
    // Resetting returns the panel to HTML text but keeps its stored text and kind.
    sg_ResetStatusPanel(&bar, 1);
    EXPECT_EQ(bar.Panel(1).Style, TStatusPanelStyle::HTMLText);
    EXPECT_EQ(StatusPanelKind[1], QStringLiteral("Alert")); // the stored text and kind stay
}

TEST_F(StatusPanels, KindInAnotherLetterCaseKeepsTheCanvasAndTheDefaultImage) {
    sg_SetStatusPanel(QStringLiteral("Error"), QStringLiteral("x"), &bar, 1);
    const QColor errorIcon = iconPixel(1);
    // Kind names are matched with exact letter case, so 'error' gets neither the red background
    // nor the error image.
    sg_SetStatusPanel(QStringLiteral("error"), QStringLiteral("x"), &bar, 1);
    EXPECT_NE(pixel(1), QColor(255, 0, 0));
    EXPECT_NE(iconPixel(1), errorIcon);
}

TEST_F(StatusPanels, AButtonPanelMovesTheLogicalPanelsOneOn) {
    // When bar panel 1 is a button, logical panel 1 is drawn on bar panel 2. The button panel
    // itself stays HTML text.
    bar.SetPanelButton(1, true);
    sg_SetStatusPanel(QStringLiteral("Error"), QStringLiteral("x"), &bar, 1);
    EXPECT_EQ(bar.Panel(1).Style, TStatusPanelStyle::HTMLText);
    EXPECT_EQ(bar.Panel(2).Style, TStatusPanelStyle::OwnerDraw);
    EXPECT_EQ(pixel(2), QColor(255, 0, 0));
}

TEST(Cursor, WordsInAnyCaseAndOthersLeaveItAlone) {
    // 'busy' and 'WAIT' both give the wait cursor, and 'SQL' gives the busy cursor. 'RESET'
    // removes the override altogether.
    sg_SetCursor(QStringLiteral("busy"));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    sg_SetCursor(QStringLiteral("WAIT"));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    sg_SetCursor(QStringLiteral("Hand"));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    sg_SetCursor(QStringLiteral("SQL"));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    sg_SetCursor(QStringLiteral("RESET"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

// The error box as callers meet it: what it shows, what it leaves in the
// program-wide state, the error-message lookup on a real common database and
// the ways the box closes.
#include "foundation/data/datamodules.h"
#include "foundation/services/errorbox.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/errors.h"
#include "testenv.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::Inspect;
using orvtest::ModalAnswerer;
using orvtest::PressKey;
using orvtest::Sequence;
using orvtest::TModalSeen;

// ORVANTA rows numbered 100 and 7, and 55 with a blank comment. Number 100 appears again under
// another suite, and a suite name holds a quote, to check that the look-up quotes the suite text.
const char *const Seed = R"sql(
INSERT INTO vcErrorMessages (Suite, ErrorNo, Message, Comment) VALUES
  ('ORVANTA', 100, 'Stock code not found', 'Check the stock code on the master file'),
  ('ORVANTA', 7, 'Lucky seven', 'Seven''s suggestion'),
  ('ORVANTA', 55, 'No advice for this one', '   '),
  ('OTHER', 100, 'Other suite message', 'Other suite comment'),
  ('OR''VANTA', 5, 'Quoted suite message', 'Quoted suite comment');
)sql";

// Connects the seeded common database and sets the suite and version the box shows. The error
// texts are cleared so each test sees only what the box leaves.
class ErrorBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        common = testenv::MakeDatabase(folder.File("db"), QStringLiteral("Common"),
                                       {QStringLiteral("common")}, QString::fromUtf8(Seed));
        CommonDBSettings.Host = QStringLiteral("sqlite:db");
        CommonDBSettings.DBName = QStringLiteral("Common");
        ASSERT_TRUE(cData->ConnectDB_Common());
        SuiteCode = QStringLiteral("ORVANTA");
        EXEVersion = QStringLiteral("1.00.01");
        LastError.clear();
        LastErrorComment.clear();
        ExtraLogMsg.clear();
    }

    // Shows the box with the given texts, closes it with "Close" and returns
    // what it showed.
    TModalSeen ShowAndClose(const QString &errorNo, const QString &message,
                            const QString &program = QStringLiteral("orvHQServer"),
                            const QString &routine = QStringLiteral("hs_Routine")) {
        // Clicks Close on the first modal box. If other than one box appeared, an empty TModalSeen
        // is returned so the field checks fail.
        ModalAnswerer ans{ClickButton("Close")};
        sg_ShowError(errorNo, message, program, routine);
        EXPECT_TRUE(ans.Finish());
        return ans.Count() == 1 ? ans[0] : TModalSeen{};
    }

    testenv::ProgramFolder folder;
    testenv::DataModules modules;
    QString common;
};

TEST_F(ErrorBoxTest, PlainNumberShowsTheCallersTextsWithoutSuggestions) {
    // Without the error-message table any look-up would fail with a box of
    // its own: a plain number must not touch the database.
    testenv::Exec(common, QStringLiteral("DROP TABLE vcErrorMessages"));
    struct Case {
        QString routine;
    };
    // Checks a named routine and an empty one, which is shown as empty.
    for (const Case &c : {Case{QStringLiteral("ORV_GetSPID")}, Case{QString()}}) {
        LastError = QStringLiteral("reported by the caller");
        const TModalSeen box = ShowAndClose(QStringLiteral("999999"),
                                            QStringLiteral("SQL Error on Table: SPID :-\rno server"),
                                            QStringLiteral("Uni"), c.routine);
        EXPECT_EQ(box.className, "TfrmCMN001");
        EXPECT_EQ(box.title, "System Error");
        // CR line breaks in the message are shown as new lines, after a leading empty line.
        EXPECT_EQ(box.Field("edMessage"), "\nSQL Error on Table: SPID :-\nno server");
        EXPECT_EQ(box.Field("lblErrorNo"), "999999");
        EXPECT_EQ(box.Field("lblPrgName"), "Uni");
        EXPECT_EQ(box.Field("lblRoutine"), c.routine);
        EXPECT_EQ(box.Field("lblLogMsg"), "");
        // The status bar shows the form code, then "Version : " with EXEVersion, then the box
        // title.
        EXPECT_EQ(box.Field("StatusPanel0"), "CMN001");
        EXPECT_EQ(box.Field("StatusPanel1"), "Version : 1.00.01");
        EXPECT_EQ(box.Field("StatusPanel2"), "System Error");
        EXPECT_TRUE(box.Has("pnlComments"));
        // The suggestions panel exists but stays hidden, and the box keeps its 559 by 320 size
        // without it.
        EXPECT_FALSE(box.Shown("pnlComments"));
        EXPECT_EQ(box.size, QSize(559, 320));
        // A LastError set by the caller is emptied once the box has been shown.
        EXPECT_EQ(LastError, "");
    }
}

// After "&" the number is read as an integer, so "&007" finds row 7 while the label still shows
// "&007". A found row replaces the caller's text. No row, or only another suite's row, leaves the
// caller's text with no suggestions.
TEST_F(ErrorBoxTest, AmpersandNumbersAreLookedUpByTheirIntegerValue) {
    struct Case {
        QString suite, errorNo;
        QString message, comment;  // shown ("" comment: suggestions hidden)
    };
    const Case cases[] = {
        {"ORVANTA", "&100", "Stock code not found", "Check the stock code on the master file"},
        {"ORVANTA", "&007", "Lucky seven", "Seven's suggestion"},
        {"ORVANTA", "&55", "No advice for this one", ""},   // a blank comment hides the panel
        {"ORVANTA", "&404", "the caller's text", ""},       // no row
        {"OTHER", "&100", "Other suite message", "Other suite comment"},
        {"ORVANTA", "&5", "the caller's text", ""},          // another suite's row
        {"OR'VANTA", "&5", "Quoted suite message", "Quoted suite comment"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.suite + " " + c.errorNo).toStdString());
        SuiteCode = c.suite;
        const TModalSeen box = ShowAndClose(c.errorNo, QStringLiteral("the caller's text"));
        EXPECT_EQ(box.Field("lblErrorNo"), c.errorNo);
        EXPECT_EQ(box.Field("edMessage"), "\n" + c.message);
        if (c.comment.isEmpty()) {
            EXPECT_FALSE(box.Shown("pnlComments"));
            EXPECT_EQ(box.size.height(), 320);
        } else {
            EXPECT_TRUE(box.Shown("pnlComments"));
            EXPECT_EQ(box.Field("lblComments"), "Suggestions / Solutions");
            EXPECT_EQ(box.Field("memComment"), "\n" + c.comment);
            // With suggestions shown, the box grows from 320 to 411 in height.
            EXPECT_EQ(box.size, QSize(559, 411));
        }
        EXPECT_EQ(LastError, "");
        EXPECT_EQ(LastErrorComment, "");
    }
}

// A missing number returns false and empties both texts. A found row returns true and fills
// LastError and LastErrorComment from it.
TEST_F(ErrorBoxTest, LookUpReportsTheRowOrNothing) {
    LastError = QStringLiteral("old");
    LastErrorComment = QStringLiteral("old");
    EXPECT_FALSE(sg_GetErrorMessage(404));
    EXPECT_EQ(LastError, "");
    EXPECT_EQ(LastErrorComment, "");
    EXPECT_TRUE(sg_GetErrorMessage(7));
    EXPECT_EQ(LastError, "Lucky seven");
    EXPECT_EQ(LastErrorComment, "Seven's suggestion");
}

// If the text after "&" is not a plain integer, EConvertError names that text before any box
// appears. Letters, nothing at all, a space on either side, a decimal, hex or a value beyond int
// range all count. RetStr1 is still emptied.
TEST_F(ErrorBoxTest, AmpersandWithoutAnIntegerRaisesBeforeAnyBox) {
    for (const QString errorNo : {"&x", "&", "&7x", "& 7", "&7 ", "&1.5", "&99999999999", "&0x10"}) {
        SCOPED_TRACE(errorNo.toStdString());
        RetStr1 = QStringLiteral("kept?");
        ModalAnswerer none;
        try {
            sg_ShowError(errorNo, QStringLiteral("msg"), QStringLiteral("prg"), QStringLiteral("r"));
            ADD_FAILURE() << "no conversion error";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(errorNo.mid(1)));
        }
        EXPECT_TRUE(none.Finish());
        EXPECT_EQ(RetStr1, "");
    }
}

// With the table dropped, the "&100" look-up fails. The one box shown is the look-up's own,
// numbered 999999, from "Uni" with no routine, naming the table and the reason. EDatabaseError
// then propagates, so the caller's box never opens.
TEST_F(ErrorBoxTest, FailedLookUpShowsItsOwnBoxAndRaisesInsteadOfTheCallersBox) {
    testenv::Exec(common, QStringLiteral("DROP TABLE vcErrorMessages"));
    ModalAnswerer ans{ClickButton("Close")};
    EXPECT_THROW(sg_ShowError(QStringLiteral("&100"), QStringLiteral("caller"),
                              QStringLiteral("orvHQServer"), QStringLiteral("hs_Routine")),
                 EDatabaseError);
    EXPECT_TRUE(ans.Finish());
    ASSERT_EQ(ans.Count(), 1);
    EXPECT_EQ(ans[0].Field("lblErrorNo"), "999999");
    EXPECT_TRUE(ans[0].Field("edMessage").startsWith("\nSQL Error on Table: vcErrorMessages :-\n"))
        << ans[0].Field("edMessage").toStdString();
    EXPECT_TRUE(ans[0].Field("edMessage").contains("vcErrorMessages", Qt::CaseInsensitive));
    EXPECT_GT(ans[0].Field("edMessage").size(),
              QStringLiteral("\nSQL Error on Table: vcErrorMessages :-\n").size());
    EXPECT_EQ(ans[0].Field("lblPrgName"), "Uni");
    EXPECT_EQ(ans[0].Field("lblRoutine"), "");
    EXPECT_EQ(LastError, "");
}

// ExtraLogMsg is shown exactly as set, padding kept, and then cleared. Text that is only
// whitespace shows nothing and stays in the variable unchanged.
TEST_F(ErrorBoxTest, ExtraLogMessageIsShownOnceUnlessItIsBlank) {
    struct Case {
        QString extra, shown, left;
    };
    const Case cases[] = {
        {"ORV_ExecSQL failed at line 3", "ORV_ExecSQL failed at line 3", ""},
        {"  padded  ", "  padded  ", ""},
        {"   ", "", "   "},
        {" \t\r\n", "", " \t\r\n"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extra.toStdString());
        ExtraLogMsg = c.extra;
        const TModalSeen box = ShowAndClose(QStringLiteral("999999"), QStringLiteral("msg"));
        EXPECT_EQ(box.Field("lblLogMsg"), c.shown);
        EXPECT_EQ(ExtraLogMsg, c.left);
    }
    // Shown once: the next box has none.
    ExtraLogMsg = QStringLiteral("once");
    ShowAndClose(QStringLiteral("999999"), QStringLiteral("first"));
    EXPECT_EQ(ShowAndClose(QStringLiteral("999999"), QStringLiteral("second")).Field("lblLogMsg"), "");
}

// Showing a box resets the numbered return registers checked here, strings, integers, doubles and
// booleans, and both error texts. A LastErrorComment left by the caller is still shown as the
// suggestions first.
TEST_F(ErrorBoxTest, BoxLeavesTheReturnRegistersAndErrorTextsEmpty) {
    RetStr1 = RetStr15 = QStringLiteral("s");
    RetInt1 = RetInt12 = 4;
    RetDbl1 = RetDbl12 = 2.5;
    RetBool1 = RetBool6 = true;
    LastErrorComment = QStringLiteral("left over");
    const TModalSeen box = ShowAndClose(QStringLiteral("500004"), QStringLiteral("msg"));
    EXPECT_EQ(box.Field("memComment"), "\nleft over");   // shown as the caller left it
    EXPECT_EQ(RetStr1 + RetStr15, "");
    EXPECT_EQ(RetInt1 + RetInt12, 0);
    EXPECT_EQ(RetDbl1 + RetDbl12, 0.0);
    EXPECT_FALSE(RetBool1 || RetBool6);
    EXPECT_EQ(LastError, "");
    EXPECT_EQ(LastErrorComment, "");
}

// Escape leaves the box open. Return and Enter close it whatever control has the focus; with the
// focus on the terminate button, Enter closes the box and the test goes on.
TEST_F(ErrorBoxTest, ReturnAndEnterCloseTheBoxEscapeDoesNot) {
    struct Case {
        Qt::Key key;
        const char *focus;   // object name of the control with the focus
    };
    const Case cases[] = {
        {Qt::Key_Return, "btnClose"},
        {Qt::Key_Enter, "btnClose"},
        {Qt::Key_Return, "edMessage"},
        {Qt::Key_Enter, "btnAppTerminate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focus);
        bool openAfterEscape = false;
        // The steps set the focus, press Escape, record whether the box is still visible, then
        // press the closing key. Finish fails if the box stays open.
        ModalAnswerer ans{Sequence({
            [&](QWidget *w) { w->findChild<QWidget *>(c.focus)->setFocus(); },
            PressKey(Qt::Key_Escape),
            [&](QWidget *w) { openAfterEscape = w->isVisible(); },
            PressKey(c.key),
        })};
        sg_ShowError(QStringLiteral("999999"), QStringLiteral("keys"), QStringLiteral("p"), QString());
        EXPECT_TRUE(ans.Finish());
        EXPECT_TRUE(openAfterEscape);
    }
}

// Looks at the box while it is open, then closes it with Close.
TEST_F(ErrorBoxTest, MessageIsCentredAndBothMemosAreReadOnly) {
    bool centred = false, readOnly = false;
    ModalAnswerer ans{Inspect(
        [&](QWidget *w) {
            auto *message = w->findChild<QTextEdit *>("edMessage");
            auto *comment = w->findChild<QTextEdit *>("memComment");
            centred = true;
            // Every block is checked because the message is shown as several lines after its
            // leading empty one.
            for (auto b = message->document()->begin(); b.isValid(); b = b.next())
                centred = centred && b.blockFormat().alignment() == Qt::AlignHCenter;
            readOnly = message->isReadOnly() && comment->isReadOnly();
        },
        ClickButton("Close"))};
    sg_ShowError(QStringLiteral("&100"), QStringLiteral("x"), QStringLiteral("p"), QString());
    EXPECT_TRUE(ans.Finish());
    EXPECT_TRUE(centred);
    EXPECT_TRUE(readOnly);
}

} // namespace

// The supervisor over-ride dialogs on a real store database, driven through
// their controls: the one-supervisor dialog TfrmCMN900 and the two-supervisor
// dialog TfrmCMN901, and the access check that shows them.
//
// Most cases show a dialog without modality and press its keys and buttons
// from the test, so every step can be looked at in between; the error boxes
// that a step raises are modal and answered. The modal path itself is run
// through the over-ride functions.
#include "foundation/dialogs/cmn900.h"
#include "foundation/dialogs/cmn901.h"
#include "foundation/params/access.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/statusbar.h"
#include "testenv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using orvtest::ClickButton;
using orvtest::ClickChild;
using orvtest::ModalAnswerer;
using orvtest::Sequence;
using orvtest::TModalSeen;

// Seed rows for the store database: users with a supervisor flag, per-company group rights and
// per-company-and-branch user rights for module SYS, access number 4. The fixture selects company
// 01 and branch 001. The row for company 02 and the user row for branch 002 are expected to have
// no effect. PADDED's password has spaces around it: the one-supervisor dialog grants it, while
// the two-supervisor dialog refuses it.
const char *const Store = R"(
INSERT INTO SysUser (UserCode, UserPswd, UserGroup, Supervisor) VALUES
 ('SUP1', 'PW1', 'SUPGRP', 'Y'),
 ('SUP2', 'PW2', 'SUPGRP2', 'Y'),
 ('CLERK', 'PWC', 'CLERKS', 'N'),
 ('WEAK', 'PWW', 'WEAKGRP', 'Y'),
 ('GUSER', 'PWG', 'WEAKGRP', 'Y'),
 ('PADDED', '  PWP ', 'SUPGRP', 'Y');
INSERT INTO SYSGrpAccess (CO, UserGroup, ModCode, AccessNo, Options) VALUES
 ('01', 'SUPGRP', 'SYS', 4, 'Y'),
 ('01', 'SUPGRP2', 'SYS', 4, 'V'),
 ('01', 'WEAKGRP', 'SYS', 4, 'G'),
 ('02', 'CLERKS', 'SYS', 4, 'Y');
INSERT INTO SYSUserAccess (CO, Branch, UserCode, ModCode, AccessNo, Options) VALUES
 ('01', '001', 'WEAK', 'SYS', 4, 'S'),
 ('01', '002', 'SUP2', 'SYS', 4, 'Y');
)";

// Clearing first makes every call replace the text instead of appending to it. Typing through key
// events, rather than calling setText, lets the edit's own upper-casing and length limit act on
// the text, as the tests expect ("ab1c" becomes "AB1C").
void Type(QLineEdit *edit, const QString &text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The control of the dialog that has (or, while another window is active,
// will have again) the focus.
QString FocusName(QWidget *dialog) {
    // focusWidget keeps naming the dialog's last focused child even while an error box is active.
    // A null result becomes "(none)" so a failed comparison still prints something readable.
    QWidget *w = dialog->focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// What logical panel 1 of a dialog's status bar shows: the stored message
// when the panel is owner-drawn, its own text otherwise.
QString Panel1(TStatusBar *bar) {
    // Example: after a refused code, the panel is owner-drawn with kind "Error" and text "The
    // Supervisor Code entered is INVALID", giving "Error: The Supervisor Code entered is INVALID".
    // Otherwise the panel's plain text, such as "Supervisor Overide Function", is returned
    // unchanged.
    return bar->Panel(1).Style == TStatusPanelStyle::OwnerDraw
               ? StatusPanelKind[1] + QStringLiteral(": ") + StatusPanelText[1]
               : bar->Panel(1).Text;
}

QChar PasswordChar(QLineEdit *edit) {
    // The echo character comes from the widget's style, so the hint is asked with the edit itself
    // as the widget, picking up whatever the dialog set for it.
    return QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
}

// Each test gets a fresh store database built from the seed rows, with the shared globals reset.
class OverrideTest : public testenv::DatabaseTest {
protected:
    void SetUp() override {
        store = testenv::MakeStoreDatabase(folder, QString::fromUtf8(Store));
        ASSERT_TRUE(testenv::ConnectStore());
        // Company and branch decide which SYSGrpAccess and SYSUserAccess rows apply to a
        // supervisor.
        CompanyInfo.CO = QStringLiteral("01");
        BranchInfo.Branch = QStringLiteral("001");
        // The dialogs write these globals, and tests read them afterwards, so leftovers from an
        // earlier test would leak into later comparisons.
        ExtraLogMsg.clear();
        StatusPanelText.fill(QString());
        StatusPanelKind.fill(QString());
    }
    // The module code and access number are set before show() because the dialogs act on them
    // while showing: an access number of 0 is refused at once. The wait for activation makes keys
    // and focus go to the dialog. EXPECT is used because ASSERT cannot return from a function that
    // returns a value.
    template <typename D> std::unique_ptr<D> Shown(const QString &mod = QStringLiteral("SYS"), int no = 4) {
        auto d = std::make_unique<D>();
        d->xModCode = mod;
        d->xAccessNo = no;
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
};

// ---- One supervisor ---------------------------------------------------------

TEST_F(OverrideTest, OneSupervisorFormControlsKeysAndTabOrder) {
    // A leftover value proves that showing the dialog empties RetStr1.
    RetStr1 = QStringLiteral("stale");
    auto d = Shown<TfrmCMN900>();
    EXPECT_EQ(d->windowTitle(), "Supervisor Over-Ride Code Required");
    EXPECT_EQ(d->size(), QSize(487, 176));
    EXPECT_EQ(d->lblSuperCode->text(), "Supervisor Code");
    EXPECT_EQ(d->lblSuperPswd->text(), "Password");
    // The leading spaces and the & mnemonic markers are part of the captions as stored.
    EXPECT_EQ(d->btnProceed->text(), "   &Proceed");
    EXPECT_EQ(d->btnCancel->text(), "   &Cancel");
    ASSERT_EQ(d->StatusBar1->PanelCount(), 2);
    EXPECT_EQ(d->StatusBar1->Panel(0).Text, "CMN900");
    EXPECT_EQ(d->StatusBar1->Panel(1).Text, "Supervisor Overide Function");
    EXPECT_EQ(d->xReturn, "START");
    EXPECT_EQ(RetStr1, "");
    EXPECT_EQ(FocusName(d.get()), "edSuperCode");

    // Lower-case typing shows as upper case in both edits.
    QTest::keyClicks(d->edSuperCode, "ab1c");
    EXPECT_EQ(d->edSuperCode->text(), "AB1C");
    QTest::keyClicks(d->edSuperPswd, "pw");
    EXPECT_EQ(d->edSuperPswd->text(), "PW");
    EXPECT_EQ(d->edSuperPswd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(PasswordChar(d->edSuperPswd), QLatin1Char('#'));

    // Enter moves on from both edit boxes; Tab follows code, password,
    // Proceed, Cancel.
    d->edSuperCode->setFocus();
    // Return and the keypad Enter each move the focus to the next control.
    QTest::keyClick(d->edSuperCode, Qt::Key_Return);
    EXPECT_EQ(FocusName(d.get()), "edSuperPswd");
    QTest::keyClick(d->edSuperPswd, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(FocusName(d.get()), "btnProceed");
    EXPECT_EQ(Panel1(d->StatusBar1), "Supervisor Overide Function");  // the edit boxes do not proceed
    // "AB1C" matches no user, so the check refuses the code, and xReturn stays START.
    QTest::keyClick(d->btnProceed, Qt::Key_Return);  // the focused button does
    EXPECT_EQ(Panel1(d->StatusBar1), "Error: The Supervisor Code entered is INVALID");
    EXPECT_EQ(d->xReturn, "START");
    d->edSuperCode->setFocus();
    // Starting from the code edit, three Tabs must visit the rest of the controls in order.
    QStringList tabs;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabs << FocusName(d.get());
    }
    EXPECT_EQ(tabs, QStringList({"edSuperPswd", "btnProceed", "btnCancel"}));

    // F10 proceeds, Esc cancels.
    QTest::keyClick(d->edSuperCode, Qt::Key_F10);
    // The panel already showed this error, so this line alone cannot tell whether F10 ran the
    // check. The marker below can.
    EXPECT_EQ(Panel1(d->StatusBar1), "Error: The Supervisor Code entered is INVALID");
    // Overwriting the stored message with a marker means only a fresh check can put the refusal
    // text back.
    StatusPanelText[1] = QStringLiteral("F10 not handled");
    QTest::keyClick(d->edSuperPswd, Qt::Key_F10);
    EXPECT_EQ(StatusPanelText[1], "The Supervisor Code entered is INVALID");
    // Escape is sent to the dialog itself rather than to an edit.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_EQ(d->xReturn, "CANCEL");
    EXPECT_FALSE(d->isVisible());
}

// Each refusal appears only in the status bar, so no box is expected and the answerer is given no
// actions. Quotes and comment marks in a code or password are refused like any unknown code or
// wrong password. Focus goes to the edit holding the wrong entry.
TEST_F(OverrideTest, OneSupervisorRefusalsInTheStatusBar) {
    struct Case {
        const char *code, *pswd, *status, *focus;
    };
    const Case cases[] = {
        {"nobody", "x", "The Supervisor Code entered is INVALID", "edSuperCode"},
        {"sup1", "wrong", "The password entered is INVALID", "edSuperPswd"},
        {"clerk", "pwc", "The code entered is NOT a Supervisor", "edSuperCode"},
        {"x' or '1'='1", "pw1", "The Supervisor Code entered is INVALID", "edSuperCode"},
        {"sup1' --", "pw1", "The Supervisor Code entered is INVALID", "edSuperCode"},
        {"sup1", "' or '1'='1", "The password entered is INVALID", "edSuperPswd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ModalAnswerer none;
        auto d = Shown<TfrmCMN900>();
        Type(d->edSuperCode, QString::fromUtf8(c.code));
        Type(d->edSuperPswd, QString::fromUtf8(c.pswd));
        QTest::mouseClick(d->btnProceed, Qt::LeftButton);
        EXPECT_EQ(Panel1(d->StatusBar1), QStringLiteral("Error: ") + c.status);
        EXPECT_EQ(FocusName(d.get()), c.focus);
        EXPECT_EQ(d->xReturn, "START");
        EXPECT_TRUE(d->isVisible());
        // The next attempt starts with the panel's own text.
        Type(d->edSuperCode, QStringLiteral("SUP1"));
        Type(d->edSuperPswd, QStringLiteral("PW1"));
        QTest::mouseClick(d->btnProceed, Qt::LeftButton);
        EXPECT_EQ(Panel1(d->StatusBar1), "Supervisor Overide Function");
        EXPECT_EQ(d->xReturn, "OK");
        EXPECT_FALSE(d->isVisible());
    }
}

// A grant needs the value Y or G for SYS/4. A user row for the current company and branch takes
// the place of the group row. WEAK's own S therefore beats WEAKGRP's G, while SUP2's row for
// branch 002 is ignored and its group's V applies.
TEST_F(OverrideTest, OneSupervisorNeedsYOrGForTheRight) {
    struct Case {
        const char *code, *pswd;
        bool granted;
        const char *why;
    };
    const Case cases[] = {
        {"sup1", "pw1", true, "group value Y"},
        {"guser", "pwg", true, "group value G"},
        {"padded", "pwp", true, "passwords compare trimmed"},
        {"weak", "pww", false, "the user's own S replaces the group's G"},
        {"sup2", "pw2", false, "V is for two supervisors; the user row of another branch does not count"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ModalAnswerer ans;
        // Only a rights refusal raises an error box, so only those cases queue a Close for it.
        if (!c.granted)
            ans.Then(ClickButton(QStringLiteral("Close")));
        auto d = Shown<TfrmCMN900>();
        Type(d->edSuperCode, QString::fromUtf8(c.code));
        Type(d->edSuperPswd, QString::fromUtf8(c.pswd));
        QTest::mouseClick(d->btnProceed, Qt::LeftButton);
        ASSERT_TRUE(ans.Finish());
        if (c.granted) {
            EXPECT_EQ(d->xReturn, "OK");
            EXPECT_FALSE(d->isVisible());
            continue;
        }
        ASSERT_EQ(ans.Count(), 1);
        const TModalSeen &box = ans[0];
        // The log message is built from xModCode and xAccessNo, which Shown set to SYS and 4.
        EXPECT_EQ(box.Field("lblErrorNo"), "100414");
        EXPECT_EQ(box.Field("edMessage"), "\nThe Supervisor User Code DOES NOT have sufficient rights to grant access "
                                          "for this Security Request");
        EXPECT_EQ(box.Field("lblPrgName"), "CMN900");
        EXPECT_EQ(box.Field("lblRoutine"), "btnProceed");
        EXPECT_EQ(box.Field("lblLogMsg"), "Module [SYS] Access No. [4]");
        EXPECT_EQ(ExtraLogMsg, "");
        // Marked, and open for another attempt or Cancel.
        EXPECT_EQ(d->xReturn, "ERROR");
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        EXPECT_EQ(d->xReturn, "CANCEL");
    }
}

TEST_F(OverrideTest, OneSupervisorDatabaseErrorsKeepTheDialogOpen) {
    struct Case {
        const char *drop;
        // The strings are flat, four per box, so there are boxes.size() / 4 boxes. For example,
        // SYSGrpAccess has 8 strings and therefore 2 boxes: the SQL error from LoadSuperAccess,
        // then the rights refusal.
        QStringList boxes;  // error number, message start, program, routine of each box
        // A missing SysUser stops the check before rights are read, so xReturn stays START. A
        // failed rights read counts as no rights, so it becomes ERROR.
        const char *xReturn;
    };
    const Case cases[] = {
        {"SysUser", {"100099", "\nError Reading SYSUSER\n", "KESMO992", "btnProceedClick"}, "START"},
        {"SYSGrpAccess",
         {"100102", "\nSQL Error on Table: SYSGrpAccess\n", "KESMO900", "LoadSuperAccess", "100414",
          "\nThe Supervisor User Code DOES NOT", "CMN900", "btnProceed"},
         "ERROR"},
        {"SYSUserAccess",
         {"100102", "\nSQL Error on Table: SYSUSERACCESS\n", "KESMO900", "LoadSuperAccess", "100414",
          "\nThe Supervisor User Code DOES NOT", "CMN900", "btnProceed"},
         "ERROR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drop);
        // The fixture's SetUp runs once per test, so it is called again to rebuild and reconnect
        // the store before each case drops a different table.
        SetUp();
        testenv::Exec(store, QStringLiteral("DROP TABLE ") + c.drop);
        ModalAnswerer ans;
        for (int i = 0; i < c.boxes.size() / 4; ++i)
            ans.Then(ClickButton(QStringLiteral("Close")));
        auto d = Shown<TfrmCMN900>();
        Type(d->edSuperCode, QStringLiteral("SUP1"));
        Type(d->edSuperPswd, QStringLiteral("PW1"));
        QTest::mouseClick(d->btnProceed, Qt::LeftButton);
        ASSERT_TRUE(ans.Finish());
        ASSERT_EQ(ans.Count(), c.boxes.size() / 4);
        for (int i = 0; i < ans.Count(); ++i) {
            EXPECT_EQ(ans[i].Field("lblErrorNo"), c.boxes[4 * i]);
            // Only the start is compared because the database's own error text follows it. The
            // full message is printed if the comparison fails.
            EXPECT_TRUE(ans[i].Field("edMessage").startsWith(c.boxes[4 * i + 1])) << ans[i].Field("edMessage").toStdString();
            EXPECT_EQ(ans[i].Field("lblPrgName"), c.boxes[4 * i + 2]);
            EXPECT_EQ(ans[i].Field("lblRoutine"), c.boxes[4 * i + 3]);
        }
        EXPECT_EQ(d->xReturn, c.xReturn);
        EXPECT_TRUE(d->isVisible());
    }
}

// ---- Two supervisors --------------------------------------------------------

TEST_F(OverrideTest, TwoSupervisorFormControlsKeysAndTabOrder) {
    // Both registers are preset to show that showing the dialog empties them.
    RetStr1 = QStringLiteral("stale1");
    RetStr2 = QStringLiteral("stale2");
    auto d = Shown<TfrmCMN901>();
    EXPECT_EQ(d->windowTitle(), "Double Supervisor Over-Ride Required");
    EXPECT_EQ(d->size(), QSize(441, 287));
    EXPECT_EQ(d->lblFirstSupervisor->text(), "First Supervisor");
    EXPECT_EQ(d->lblSecondSupervisor->text(), "Second Supervisor");
    for (QLabel *l : {d->lblUser1, d->lblUser2})
        EXPECT_EQ(l->text(), "User Code");
    for (QLabel *l : {d->lblPswd1, d->lblPswd2})
        EXPECT_EQ(l->text(), "Password");
    EXPECT_EQ(d->btnOK->text(), " Proceed");
    EXPECT_EQ(d->btnCancel->text(), "Cancel");
    ASSERT_EQ(d->StatusBar1->PanelCount(), 2);
    EXPECT_EQ(d->StatusBar1->Panel(0).Text, "CMN901");
    EXPECT_EQ(d->StatusBar1->Panel(1).Text, "Supervisor Over-ride");
    EXPECT_EQ(d->xReturn, "START");
    EXPECT_EQ(RetStr1, "");
    EXPECT_EQ(RetStr2, "");
    EXPECT_EQ(FocusName(d.get()), "edSuper1");
    // Each of the four edits upper-cases its text and keeps at most 10 characters: 12 typed
    // letters leave "ABCDEFGHIJ". Clearing afterwards leaves the edits empty for the steps below.
    for (QLineEdit *e : {d->edSuper1, d->edPswd1, d->edSuper2, d->edPswd2}) {
        Type(e, QStringLiteral("abcdefghijkl"));
        EXPECT_EQ(e->text(), "ABCDEFGHIJ") << e->objectName().toStdString();
        e->clear();
    }
    for (QLineEdit *e : {d->edPswd1, d->edPswd2}) {
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_EQ(PasswordChar(e), QLatin1Char('#'));
    }

    // Five Tabs from the first code edit must visit the other five controls in order.
    QStringList tabs;
    d->edSuper1->setFocus();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabs << FocusName(d.get());
    }
    EXPECT_EQ(tabs, QStringList({"edPswd1", "edSuper2", "edPswd2", "btnOK", "btnCancel"}));

    // Enter: a code moves on only when one is typed; a password is checked
    // first and the focus moves on only when the supervisor is valid.
    ModalAnswerer none;
    struct Step {
        QLineEdit *edit;
        const char *text;
        const char *focus;
        const char *panel;
    };
    // Steps in order: blank codes and passwords neither move nor complain. A wrong password keeps
    // the focus and shows an error, while a valid one restores the panel. A second code equal to
    // the first is accepted on Enter and only rejected when its password is entered. Changing the
    // code to SUP2 moves on but leaves the error showing until PW2 succeeds.
    const Step steps[] = {
        {d->edSuper1, "  ", "edSuper1", "Supervisor Over-ride"},
        {d->edSuper1, "sup1", "edPswd1", "Supervisor Over-ride"},
        {d->edPswd1, " ", "edPswd1", "Supervisor Over-ride"},
        {d->edPswd1, "wrong", "edPswd1", "Error: Password for Supervisor 1 is INVALID"},
        {d->edPswd1, "pw1", "edSuper2", "Supervisor Over-ride"},
        {d->edSuper2, "", "edSuper2", "Supervisor Over-ride"},
        {d->edSuper2, "sup1", "edPswd2", "Supervisor Over-ride"},
        {d->edPswd2, "pw1", "edPswd2", "Error: Both Supervisor Codes cannot be the same"},
        {d->edSuper2, "sup2", "edPswd2", "Error: Both Supervisor Codes cannot be the same"},
        {d->edPswd2, "pw2", "btnOK", "Supervisor Over-ride"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.edit->objectName().toStdString() + " " + s.text);
        s.edit->setFocus();
        Type(s.edit, QString::fromUtf8(s.text));
        QTest::keyClick(s.edit, Qt::Key_Return);
        EXPECT_EQ(FocusName(d.get()), s.focus);
        EXPECT_EQ(Panel1(d->StatusBar1), s.panel);
    }
    // Every step used Return inside an edit, and none of them proceeded.
    EXPECT_EQ(d->xReturn, "START");  // Enter in the edit boxes never proceeds
    QTest::keyClick(d->btnOK, Qt::Key_Return);  // the focused button does
    EXPECT_EQ(d->xReturn, "OK");
    EXPECT_FALSE(d->isVisible());

    // A second dialog is shown while the first still exists but is hidden. Escape from one of its
    // edits cancels it.
    auto again = Shown<TfrmCMN901>();
    QTest::keyClick(again->edSuper1, Qt::Key_Escape);
    EXPECT_EQ(again->xReturn, "CANCEL");
    EXPECT_FALSE(again->isVisible());
}

// Unlike the one-supervisor dialog, every refusal here puts the focus on the code edit of the
// supervisor at fault, even for a wrong password. Codes are compared trimmed, so " sup1 " matches
// sup1. A group G or a user S is not enough for either supervisor. The two messages differ in
// "here" and "Here", and the test matches that text exactly.
TEST_F(OverrideTest, TwoSupervisorRefusalsInTheStatusBar) {
    struct Case {
        const char *code1, *pswd1, *code2, *pswd2, *status, *focus;
    };
    const Case cases[] = {
        {"nobody", "x", "sup2", "pw2", "Supervisor 1 Code entered is Invalid", "edSuper1"},
        {"sup1", "wrong", "sup2", "pw2", "Password for Supervisor 1 is INVALID", "edSuper1"},
        {"sup1", "pw1", "sup1", "pw1", "Both Supervisor Codes cannot be the same", "edSuper2"},
        {"sup1", "pw1", " sup1 ", "pw1", "Both Supervisor Codes cannot be the same", "edSuper2"},
        {"sup1", "pw1", "nobody", "x", "Supervisor 2 Code entered is Invalid", "edSuper2"},
        {"sup1", "pw1", "sup2", "wrong", "Password for Supervisor 2 is INVALID", "edSuper2"},
        {"guser", "pwg", "sup1", "pw1", "Supervisor 1 is NOT ALLOWED to Grant Access here", "edSuper1"},
        {"sup1", "pw1", "guser", "pwg", "Supervisor 2 is NOT ALLOWED to Grant Access Here", "edSuper2"},
        {"sup1", "pw1", "weak", "pww", "Supervisor 2 is NOT ALLOWED to Grant Access Here", "edSuper2"},
        {"clerk", "pwc", "sup1", "pw1", "Supervisor 1 is NOT ALLOWED to Grant Access here", "edSuper1"},
        {"padded", "pwp", "sup2", "pw2", "Password for Supervisor 1 is INVALID", "edSuper1"},
        {"' or 1=1--", "pw1", "sup2", "pw2", "Supervisor 1 Code entered is Invalid", "edSuper1"},
        {"sup1", "pw1", "sup2'--", "pw2", "Supervisor 2 Code entered is Invalid", "edSuper2"},
        {"sup1", "' or ''='", "sup2", "pw2", "Password for Supervisor 1 is INVALID", "edSuper1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code1) + " / " + c.code2);
        ModalAnswerer none;
        // This preset proves that showing empties RetStr1 and that a refusal fills nothing back
        // in.
        RetStr1 = QStringLiteral("kept");
        auto d = Shown<TfrmCMN901>();
        Type(d->edSuper1, QString::fromUtf8(c.code1));
        Type(d->edPswd1, QString::fromUtf8(c.pswd1));
        Type(d->edSuper2, QString::fromUtf8(c.code2));
        Type(d->edPswd2, QString::fromUtf8(c.pswd2));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
        EXPECT_EQ(Panel1(d->StatusBar1), QStringLiteral("Error: ") + c.status);
        EXPECT_EQ(FocusName(d.get()), c.focus);
        EXPECT_EQ(d->xReturn, "START");
        EXPECT_EQ(d->xAuthUser1, "");
        EXPECT_EQ(d->xAuthUser2, "");
        EXPECT_EQ(RetStr1, "");
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        EXPECT_EQ(d->xReturn, "CANCEL");
        EXPECT_FALSE(d->isVisible());
    }
}

// The edits upper-case the typed codes, so the stored users and the registers hold "SUP1" and
// "SUP2".
TEST_F(OverrideTest, TwoSupervisorsGrantWithBothCodes) {
    ModalAnswerer none;
    auto d = Shown<TfrmCMN901>();
    Type(d->edSuper1, QStringLiteral("sup1"));
    Type(d->edPswd1, QStringLiteral("pw1"));
    Type(d->edSuper2, QStringLiteral("sup2"));
    Type(d->edPswd2, QStringLiteral("pw2"));
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
    EXPECT_EQ(d->xReturn, "OK");
    EXPECT_EQ(d->xAuthUser1, "SUP1");
    EXPECT_EQ(d->xAuthUser2, "SUP2");
    EXPECT_EQ(RetStr1, "SUP1");
    EXPECT_EQ(RetStr2, "SUP2");
    EXPECT_FALSE(d->isVisible());
}

// Each dropped table raises exactly one box, after which the dialog stays open at START with the
// focus on the first code. A missing SysUser leaves the panel's plain text. A failed rights read
// is also reported as supervisor 1 not being allowed.
TEST_F(OverrideTest, TwoSupervisorDatabaseErrors) {
    struct Case {
        const char *drop;
        const char *errorNo, *message, *program, *routine;
        const char *status;  // nullptr: the panel keeps its own text
    };
    const Case cases[] = {
        {"SysUser", "100411", "\nSQL Error on Table: SYSUSER\n", "KESMO995", "btnOKClick", nullptr},
        {"SYSGrpAccess", "100413", "\nSQL Error on Table: SYSGrpAccess\n", "KESMO905", "Allowed_To_OverRide",
         "Error: Supervisor 1 is NOT ALLOWED to Grant Access here"},
        {"SYSUserAccess", "100414", "\nSQL Error on Table: SYSUSERACCESS\n", "KESMO905", "Allowed_To_OverRide",
         "Error: Supervisor 1 is NOT ALLOWED to Grant Access here"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drop);
        SetUp();
        testenv::Exec(store, QStringLiteral("DROP TABLE ") + c.drop);
        // The answerer is given its single Close answer at construction.
        ModalAnswerer ans{ClickButton(QStringLiteral("Close"))};
        auto d = Shown<TfrmCMN901>();
        Type(d->edSuper1, QStringLiteral("SUP1"));
        Type(d->edPswd1, QStringLiteral("PW1"));
        Type(d->edSuper2, QStringLiteral("SUP2"));
        Type(d->edPswd2, QStringLiteral("PW2"));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
        ASSERT_TRUE(ans.Finish());
        ASSERT_EQ(ans.Count(), 1);
        EXPECT_EQ(ans[0].Field("lblErrorNo"), c.errorNo);
        EXPECT_TRUE(ans[0].Field("edMessage").startsWith(c.message)) << ans[0].Field("edMessage").toStdString();
        EXPECT_EQ(ans[0].Field("lblPrgName"), c.program);
        EXPECT_EQ(ans[0].Field("lblRoutine"), c.routine);
        EXPECT_EQ(Panel1(d->StatusBar1), c.status ? QString::fromUtf8(c.status) : QStringLiteral("Supervisor Over-ride"));
        EXPECT_EQ(FocusName(d.get()), "edSuper1");
        EXPECT_EQ(d->xReturn, "START");
        EXPECT_TRUE(d->isVisible());
    }
}

// An access number of 0 is refused as soon as the dialog shows, with the error box raised from
// FormShow. The dialog then hides itself.
TEST_F(OverrideTest, TwoSupervisorsWithoutAnAccessNumberAreRefusedAtOnce) {
    ModalAnswerer ans{ClickButton(QStringLiteral("Close"))};
    auto d = std::make_unique<TfrmCMN901>();
    d->xModCode = QStringLiteral("SYS");
    d->xAccessNo = 0;
    d->show();
    ASSERT_TRUE(ans.Finish());
    ASSERT_EQ(ans.Count(), 1);
    EXPECT_EQ(ans[0].Field("lblErrorNo"), "100412");
    EXPECT_EQ(ans[0].Field("edMessage"), "\nNo Access ID was passed for Verification");
    EXPECT_EQ(ans[0].Field("lblPrgName"), "ZUW995");
    EXPECT_EQ(ans[0].Field("lblRoutine"), "FormShow");
    // The hiding follows the answered box, so the test waits up to two seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }, 2000));
    EXPECT_EQ(d->xReturn, "START");

    // Shown modally, the refusal ends the showing instead of leaving a
    // hidden dialog waiting.
    ModalAnswerer modal;
    // The box is the only modal expected here, so the answer finishes the answerer right after
    // closing it.
    modal.Then([&modal](QWidget *box) {
        ClickButton(QStringLiteral("Close"))(box);
        modal.Finish();  // the over-ride dialog closes by itself
    });
    EXPECT_FALSE(sforv_DoubleOverride(QStringLiteral("SYS"), 0));
    EXPECT_EQ(modal.Count(), 1);
    // The one box seen is the error box's own class, not the over-ride dialog.
    EXPECT_EQ(modal[0].className, "TfrmCMN001");
}

// The one-supervisor dialog centres on the primary screen. The two-supervisor dialog centres on a
// shown top-level window named frmMAIN000, or on the screen when no such window is visible. The
// window is offset from the screen corner so that the two centres differ, and 2 pixels of slack
// allow for rounding.
TEST_F(OverrideTest, OneSupervisorCentresOnTheScreenTwoOnTheMainWindow) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget main;
    main.setObjectName(QStringLiteral("frmMAIN000"));
    main.setGeometry(screen.x() + 40, screen.y() + 30, 700, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    auto one = Shown<TfrmCMN900>();
    EXPECT_LE((one->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    one->close();
    auto two = Shown<TfrmCMN901>();
    EXPECT_LE((two->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
    two->close();
    main.hide();
    auto alone = Shown<TfrmCMN901>();
    EXPECT_LE((alone->frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

// ---- Through the access check, modally ------------------------------------

TEST_F(OverrideTest, TheCheckGrantsOnlyWhenTheDialogSaysOK) {
    // Each builder returns a modal action that fills in the dialog and proceeds. If a different
    // window was shown, the action throws, so a case that opens the wrong dialog fails.
    auto answer900 = [](const char *code, const char *pswd) {
        return [=](QWidget *m) {
            auto *d = qobject_cast<TfrmCMN900 *>(m);
            if (!d)
                throw std::runtime_error("not the one-supervisor dialog");
            Type(d->edSuperCode, QString::fromUtf8(code));
            Type(d->edSuperPswd, QString::fromUtf8(pswd));
            QTest::mouseClick(d->btnProceed, Qt::LeftButton);
        };
    };
    auto answer901 = [](const char *c1, const char *p1, const char *c2, const char *p2) {
        return [=](QWidget *m) {
            auto *d = qobject_cast<TfrmCMN901 *>(m);
            if (!d)
                throw std::runtime_error("not the two-supervisor dialog");
            Type(d->edSuper1, QString::fromUtf8(c1));
            Type(d->edPswd1, QString::fromUtf8(p1));
            Type(d->edSuper2, QString::fromUtf8(c2));
            Type(d->edPswd2, QString::fromUtf8(p2));
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        };
    };
    // Closing the window goes through neither Cancel nor Proceed.
    auto closeWindow = [](QWidget *m) { m->close(); };
    struct Case {
        const char *what;
        const char *value;
        std::vector<orvtest::ModalAction> answers;
        bool granted;
        const char *retStr1, *retStr2;
    };
    // The answers show which dialog each access value leads to: F and S open the one-supervisor
    // dialog, W and D open the two-supervisor dialog. A failed two-supervisor Proceed raises no
    // box, so Sequence keeps both steps on that one dialog. A rights failure does raise a box, so
    // the S case lists its steps as separate entries.
    const Case cases[] = {
        // The one-supervisor dialog clears RetStr1 only; an error box clears
        // every register.
        {"one supervisor grants", "F", {answer900("sup1", "pw1")}, true, "", "before"},
        {"two supervisors grant", "W", {answer901("sup1", "pw1", "sup2", "pw2")}, true, "SUP1", "SUP2"},
        {"one supervisor dialog closed after a rights failure", "S",
         {answer900("weak", "pww"), ClickButton(QStringLiteral("Close")), closeWindow}, false, "", ""},
        {"one supervisor dialog closed untouched", "G", {closeWindow}, false, "", "before"},
        {"two supervisor dialog closed after a failed Proceed", "D",
         {Sequence({answer901("sup1", "pw1", "sup1", "pw1"), closeWindow})}, false, "", ""},
        {"two supervisor dialog cancelled", "V", {ClickChild(QStringLiteral("btnCancel"))}, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A single rule for SYS/4 carries the value that the access check reads for this case.
        AccessRules->Clear();
        TAccessRule *r = AccessRules->Add();
        r->ModCode = QStringLiteral("SYS");
        r->AccessNo = 4;
        r->AccessValue = QString::fromLatin1(c.value);
        // Both registers start as "before" so that the expected values show which ones each path
        // empties or fills.
        RetStr1 = QStringLiteral("before");
        RetStr2 = QStringLiteral("before");
        ModalAnswerer ans;
        for (const auto &a : c.answers)
            ans.Then(a);
        EXPECT_EQ(sforv_CheckUserAccess(QStringLiteral("SYS"), 4, QStringLiteral("N")), c.granted);
        EXPECT_TRUE(ans.Finish());
        EXPECT_EQ(RetStr1, c.retStr1);
        EXPECT_EQ(RetStr2, c.retStr2);
    }
}

} // namespace

/*
 * Runs the double-supervisor over-ride box, which needs two different users who each pass a
 * password check and hold the right for xModCode and xAccessNo with "Y" or "V". ValidateSupervisor
 * does the work for one supervisor, chosen by the text "1" or "2", and stores what it read in that
 * supervisor's own set of fields. Enter in a password box runs it early, and Proceed runs it for
 * both in order. FormShow clears every result and stored row on each showing and refuses to go on
 * without an access number. Only when both pass is xReturn set to "OK" and the two codes returned.
 */
#include "foundation/dialogs/cmn901.h"

#include "foundation/data/datamodules.h"
#include "foundation/dialogs/overrideinput.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqltext.h"
#include "foundation/services/statuspanels.h"
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"
#include "platform/application.h"
#include "platform/statusbar.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int ClientWidth = 441;
constexpr int ClientHeight = 287;
constexpr int CodeLength = 10;

// Creates a label of the dialog at a fixed geometry; a heading label keeps its font but in bold.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, const QRect &r, bool heading = false) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    if (heading) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Every box of this form upper-cases what is typed and is limited to CodeLength characters;
// password boxes also echo "#".
QLineEdit *MakeEdit(QWidget *parent, const char *name, const QRect &r, bool password) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    ovr_SetupEdit(e, password, CodeLength);
    return e;
}
} // namespace

TfrmCMN901::TfrmCMN901(QWidget *owner) : TOrvForm(owner) {
    SetupForm(QStringLiteral("frmCMN901"), QStringLiteral("Double Supervisor Over-Ride Required"), ClientWidth,
              ClientHeight);
    SetShowEveryTime();

    lblFirstSupervisor = MakeLabel(this, "lblFirstSupervisor", QStringLiteral("First Supervisor"),
                                   QRect(24, 12, 200, 22), true);
    lblUser1 = MakeLabel(this, "lblUser1", QStringLiteral("User Code"), QRect(48, 40, 100, 22));
    edSuper1 = MakeEdit(this, "edSuper1", QRect(160, 38, 160, 24), false);
    lblPswd1 = MakeLabel(this, "lblPswd1", QStringLiteral("Password"), QRect(48, 72, 100, 22));
    edPswd1 = MakeEdit(this, "edPswd1", QRect(160, 70, 160, 24), true);

    lblSecondSupervisor = MakeLabel(this, "lblSecondSupervisor", QStringLiteral("Second Supervisor"),
                                    QRect(24, 110, 200, 22), true);
    lblUser2 = MakeLabel(this, "lblUser2", QStringLiteral("User Code"), QRect(48, 138, 100, 22));
    edSuper2 = MakeEdit(this, "edSuper2", QRect(160, 136, 160, 24), false);
    lblPswd2 = MakeLabel(this, "lblPswd2", QStringLiteral("Password"), QRect(48, 170, 100, 22));
    edPswd2 = MakeEdit(this, "edPswd2", QRect(160, 168, 160, 24), true);

    btnOK = new QPushButton(QStringLiteral(" Proceed"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(214, 212, 100, 32);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(324, 212, 100, 32);

    constexpr int CodeWidth = 70;
    // The title panel gets 441 - 70 = 371 pixels, so the two panels fill the form's width.
    StatusBar1 = AddStatusBar(QStringLiteral("CMN901"), CodeWidth, QStringLiteral("Supervisor Over-ride"),
                              ClientWidth - CodeWidth);
    DockAtBottom(StatusBar1);

    // Only Escape gets a shortcut here; Proceed has no key of its own, and Enter in the boxes is
    // taken by the filters below.
    acCancel = AddShortcutAction("acCancel", {QKeySequence(Qt::Key_Escape)}, [this] { btnCancelClick(); });

    setTabOrder(edSuper1, edPswd1);
    setTabOrder(edPswd1, edSuper2);
    setTabOrder(edSuper2, edPswd2);
    setTabOrder(edPswd2, btnOK);
    setTabOrder(btnOK, btnCancel);

    OnClick(btnOK, [this] { btnOKClick(); });
    OnClick(btnCancel, [this] { btnCancelClick(); });
    ovr_OnEnterKey(edSuper1, [this](QChar &key) { edSuper1KeyPress(key); });
    // The password handlers run the database check, so they go through RunEventHandler like button
    // clicks, while the code boxes only move focus.
    ovr_OnEnterKey(edPswd1, [this](QChar &key) { platform::RunEventHandler([&] { edPswd1KeyPress(key); }); });
    ovr_OnEnterKey(edSuper2, [this](QChar &key) { edSuper2KeyPress(key); });
    ovr_OnEnterKey(edPswd2, [this](QChar &key) { platform::RunEventHandler([&] { edPswd2KeyPress(key); }); });

    Query1.SetConnection(gData ? gData->Orvanta : nullptr);
    ovr_SetReadOptions(Query1);
}

// Uses the frame size rather than the client size, so the title bar is counted in the centring.
void TfrmCMN901::PlaceForm() { move(ovr_CentreOnMainWindow(frameGeometry().size())); }

void TfrmCMN901::FormShow() {
    xReturn = QStringLiteral("START");
    xAuthUser1.clear();
    xAuthUser2.clear();
    RetStr1.clear();
    RetStr2.clear();
    sSuperUser1.clear();
    sSuperPswd1.clear();
    sUserGroup1.clear();
    sSuperUser2.clear();
    sSuperPswd2.clear();
    sUserGroup2.clear();
    // An access number of 0 means the caller set none; the error box comes first and the close
    // follows from the timer.
    if (xAccessNo == 0) {
        sg_ShowError(QStringLiteral("100412"), QStringLiteral("No Access ID was passed for Verification"),
                     QStringLiteral("ZUW995"), QStringLiteral("FormShow"));
        // The form is still being shown here; it closes once it runs, so
        // that a modal showing ends instead of waiting on a hidden form.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    edSuper1->setFocus();
}

void TfrmCMN901::Status(const QString &Text) {
    sg_SetStatusPanel(QStringLiteral("Error"), Text, StatusBar1, 1);
}

void TfrmCMN901::edSuper1KeyPress(QChar &Key) { SuperKeyPress(edSuper1, Key); }

void TfrmCMN901::edSuper2KeyPress(QChar &Key) { SuperKeyPress(edSuper2, Key); }

void TfrmCMN901::edPswd1KeyPress(QChar &Key) { PswdKeyPress(QStringLiteral("1"), edPswd1, Key); }

void TfrmCMN901::edPswd2KeyPress(QChar &Key) { PswdKeyPress(QStringLiteral("2"), edPswd2, Key); }

// Enter is swallowed even in an empty box, but focus only moves on once a non-blank code is there,
// so Enter cannot skip past an empty code.
void TfrmCMN901::SuperKeyPress(QLineEdit *Edit, QChar &Key) {
    if (Key != QLatin1Char('\r'))
        return;
    Key = QChar();
    if (!TrimBlanks(Edit->text()).isEmpty())
        ovr_FocusNext(Edit);
}

// Enter in a password box checks that supervisor before the focus moves on.
void TfrmCMN901::PswdKeyPress(const QString &Which, QLineEdit *Edit, QChar &Key) {
    if (Key != QLatin1Char('\r'))
        return;
    Key = QChar();
    // An empty password keeps focus and runs no check, and a failed check puts focus back in this
    // same box.
    if (TrimBlanks(Edit->text()).isEmpty())
        return;
    if (ValidateSupervisor(Which))
        ovr_FocusNext(Edit);
    else
        Edit->setFocus();
}

bool TfrmCMN901::ValidateSupervisor(const QString &Which) {
    sg_ResetStatusPanel(StatusBar1, 1);
    const bool first = Which == QLatin1String("1");
    const QString code = first ? edSuper1->text() : edSuper2->text();
    const QString pswd = first ? edPswd1->text() : edPswd2->text();
    // The second supervisor is refused before any read when both codes match after trimming, for
    // example "SUP1" and "SUP1 ".
    if (!first && TrimBlanks(edSuper1->text()) == TrimBlanks(edSuper2->text())) {
        Status(QStringLiteral("Both Supervisor Codes cannot be the same"));
        return false;
    }

    // The one Query1 serves both supervisors, so it is closed and its SQL cleared before each
    // read.
    Query1.Close();
    Query1.SQL.clear();
    Query1.SQL << QStringLiteral("SELECT UserCode, UserPswd, UserGroup ") << QStringLiteral(" FROM SysUser ")
               << QStringLiteral(" WHERE UserCode = ") + sg_QuotedStr(code);
    try {
        Query1.Open();
        if (Query1.Eof()) {
            Status(QStringLiteral("Supervisor ") + Which + QStringLiteral(" Code entered is Invalid"));
            return false;
        }
        // These references pick the first or second supervisor's fields, so one body fills either
        // set; they are written before the password check, so a failed check still leaves the
        // row's values stored.
        QString &user = first ? sSuperUser1 : sSuperUser2;
        QString &stored = first ? sSuperPswd1 : sSuperPswd2;
        QString &group = first ? sUserGroup1 : sUserGroup2;
        user = Query1.FieldByName(QStringLiteral("UserCode")).AsString();
        stored = Query1.FieldByName(QStringLiteral("UserPswd")).AsString();
        group = Query1.FieldByName(QStringLiteral("UserGroup")).AsString();
        // Unlike the single-supervisor box, the stored password is compared exactly, with no
        // trimming of either side.
        if (stored != pswd) {
            Status(QStringLiteral("Password for Supervisor ") + Which + QStringLiteral(" is INVALID"));
            return false;
        }
    } catch (const EOrvError &e) {
        sg_ShowError(QStringLiteral("100411"), QStringLiteral("SQL Error on Table: SYSUSER\r") + e.Message(),
                     QStringLiteral("KESMO995"), QStringLiteral("btnOKClick"));
        return false;
    }
    // Runs only after the password matches, using the code and group just stored for this
    // supervisor.
    if (!Allowed_To_OverRide(Which)) {
        Status(QStringLiteral("Supervisor ") + Which +
               (first ? QStringLiteral(" is NOT ALLOWED to Grant Access here")
                      : QStringLiteral(" is NOT ALLOWED to Grant Access Here")));
        return false;
    }
    return true;
}

bool TfrmCMN901::Allowed_To_OverRide(const QString &Which) {
    const bool first = Which == QLatin1String("1");
    const TSuperAccessRead read{QStringLiteral("[Options]"), QStringLiteral("100413"), QStringLiteral("100414"),
                                QStringLiteral("KESMO905"), QStringLiteral("Allowed_To_OverRide")};
    QString options;
    if (!ovr_SupervisorAccess(read, first ? sUserGroup1 : sUserGroup2, first ? sSuperUser1 : sSuperUser2, xModCode,
                              xAccessNo, options))
        return false;
    // Only "Y" or "V" allow; "N", which ovr_SupervisorAccess returns when neither group nor user
    // has a row, refuses, as does a read error.
    return options == QLatin1String("Y") || options == QLatin1String("V");
}

// Both supervisors are checked again here even if Enter already validated them, since the boxes
// may have changed; the first failure stops and puts focus in that supervisor's code box.
void TfrmCMN901::btnOKClick() {
    sg_ResetStatusPanel(StatusBar1, 1);
    if (!ValidateSupervisor(QStringLiteral("1"))) {
        edSuper1->setFocus();
        return;
    }
    if (!ValidateSupervisor(QStringLiteral("2"))) {
        edSuper2->setFocus();
        return;
    }
    xReturn = QStringLiteral("OK");
    xAuthUser1 = edSuper1->text();
    RetStr1 = xAuthUser1;
    xAuthUser2 = edSuper2->text();
    RetStr2 = xAuthUser2;
    Query1.Close();
    accept();
}

void TfrmCMN901::btnCancelClick() {
    xReturn = QStringLiteral("CANCEL");
    Query1.Close();
    reject();
}

/*
 * Runs the single-supervisor over-ride box. The constructor lays out a code box, a password box,
 * Proceed and Cancel, and binds F10 and Escape to the same handlers as the buttons. Each showing
 * resets xReturn to "START". Proceed then looks the code up in SysUser, compares the trimmed
 * passwords, requires Supervisor "Y" and last asks ovr_SupervisorAccess for the supervisor's own
 * value for xModCode and xAccessNo. A failed step reports in the status bar or an error box and
 * leaves the form open for another try; only a full pass sets "OK" and accepts, while Cancel sets
 * "CANCEL" and rejects.
 */
#include "foundation/dialogs/cmn900.h"

#include "foundation/data/datamodules.h"
#include "foundation/dialogs/overrideinput.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/sqltext.h"
#include "foundation/services/statuspanels.h"
#include "foundation/state/globals.h"
#include "foundation/state/inifile.h"
#include "platform/statusbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int ClientWidth = 487;
constexpr int ClientHeight = 176;
} // namespace

TfrmCMN900::TfrmCMN900(QWidget *owner) : TOrvForm(owner) {
    SetupForm(QStringLiteral("frmCMN900"), QStringLiteral("Supervisor Over-Ride Code Required"), ClientWidth,
              ClientHeight);
    // With this set, every showing the program asks for runs PlaceForm and then FormShow, so a
    // reused box starts again from "START" with its position recomputed.
    SetShowEveryTime();

    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setGeometry(8, 8, 112, 112);
    imgPicture->setPixmap(ovr_SupervisorPicture(QSize(112, 112)));

    lblSuperCode = new QLabel(QStringLiteral("Supervisor Code"), this);
    lblSuperCode->setObjectName(QStringLiteral("lblSuperCode"));
    lblSuperCode->setGeometry(136, 20, 110, 22);
    edSuperCode = new QLineEdit(this);
    edSuperCode->setObjectName(QStringLiteral("edSuperCode"));
    edSuperCode->setGeometry(252, 18, 220, 24);
    ovr_SetupEdit(edSuperCode, false);

    lblSuperPswd = new QLabel(QStringLiteral("Password"), this);
    lblSuperPswd->setObjectName(QStringLiteral("lblSuperPswd"));
    lblSuperPswd->setGeometry(136, 56, 110, 22);
    edSuperPswd = new QLineEdit(this);
    edSuperPswd->setObjectName(QStringLiteral("edSuperPswd"));
    edSuperPswd->setGeometry(252, 54, 220, 24);
    ovr_SetupEdit(edSuperPswd, true);

    btnProceed = new QPushButton(QStringLiteral("   &Proceed"), this);
    btnProceed->setObjectName(QStringLiteral("btnProceed"));
    btnProceed->setGeometry(252, 100, 106, 32);
    btnCancel = new QPushButton(QStringLiteral("   &Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(366, 100, 106, 32);

    constexpr int CodeWidth = 70;
    // The title panel gets the rest of the width, 487 - 70 = 417, so the two panels together span
    // the form.
    StatusBar1 = AddStatusBar(QStringLiteral("CMN900"), CodeWidth, QStringLiteral("Supervisor Overide Function"),
                              ClientWidth - CodeWidth);
    DockAtBottom(StatusBar1);

    acProceed = AddShortcutAction("acProceed", {QKeySequence(Qt::Key_F10)}, [this] { btnProceedClick(); });
    acCancel = AddShortcutAction("acCancel", {QKeySequence(Qt::Key_Escape)}, [this] { btnCancelClick(); });

    setTabOrder(edSuperCode, edSuperPswd);
    setTabOrder(edSuperPswd, btnProceed);
    setTabOrder(btnProceed, btnCancel);

    OnClick(btnProceed, [this] { btnProceedClick(); });
    OnClick(btnCancel, [this] { btnCancelClick(); });
    // Enter in either box is consumed by the filter and only moves focus on; submitting takes
    // Proceed or F10.
    ovr_OnEnterKey(edSuperCode, [this](QChar &key) { edSuperCodeKeyPress(key); });
    ovr_OnEnterKey(edSuperPswd, [this](QChar &key) { edSuperPswdKeyPress(key); });

    Query1.SetConnection(gData ? gData->Orvanta : nullptr);
    ovr_SetReadOptions(Query1);
}

void TfrmCMN900::PlaceForm() { move(sg_CentreLeft(this, 0), sg_CentreTop(this, 0)); }

void TfrmCMN900::FormShow() {
    xReturn = QStringLiteral("START");
    RetStr1.clear();
    edSuperCode->setFocus();
}

void TfrmCMN900::Status(const QString &Text) {
    sg_SetStatusPanel(QStringLiteral("Error"), Text, StatusBar1, 1);
}

void TfrmCMN900::btnProceedClick() {
    sg_ResetStatusPanel(StatusBar1, 1);
    const QString code = edSuperCode->text();
    Query1.Close();
    Query1.SQL.clear();
    // The code is quoted into the statement's text; an unknown code gives an empty result, which
    // is the Eof case below.
    Query1.SQL << QStringLiteral("SELECT * FROM SysUser WITH (NOLOCK) ") + QStringLiteral(" WHERE [UserCode] = ") +
                      sg_QuotedStr(code);
    try {
        Query1.Open();
        if (Query1.Eof()) {
            Status(QStringLiteral("The Supervisor Code entered is INVALID"));
            edSuperCode->setFocus();
            return;
        }
        sUserCode = Query1.FieldByName(QStringLiteral("UserCode")).AsString();
        sUserPswd = Query1.FieldByName(QStringLiteral("UserPswd")).AsString();
        sSupervisor = Query1.FieldByName(QStringLiteral("Supervisor")).AsString();
        sSuperGroupCode = Query1.FieldByName(QStringLiteral("UserGroup")).AsString();
    } catch (const EOrvError &e) {
        sg_ShowError(QStringLiteral("100099"), QStringLiteral("Error Reading SYSUSER\r") + e.Message(),
                     QStringLiteral("KESMO992"), QStringLiteral("btnProceedClick"));
        return;
    }

    // Both sides are trimmed first, so "ABC " as stored matches "ABC" as typed, and an empty
    // password matches a blank stored one.
    if (TrimBlanks(sUserPswd) != TrimBlanks(edSuperPswd->text())) {
        Status(QStringLiteral("The password entered is INVALID"));
        edSuperPswd->setFocus();
        return;
    }
    if (sSupervisor != QLatin1String("Y")) {
        Status(QStringLiteral("The code entered is NOT a Supervisor"));
        edSuperCode->setFocus();
        return;
    }
    // The access tables are read only after code, password and the Supervisor flag pass; a
    // database error there shows its own box and then counts as no right, so the rights box below
    // follows it.
    if (LoadSuperAccess()) {
        xReturn = QStringLiteral("OK");
        Query1.Close();
        accept();
        return;
    }
    // For example, module "AP" and access number 12 give "Module [AP] Access No. [12]".
    ExtraLogMsg = QStringLiteral("Module [") + xModCode + QStringLiteral("] Access No. [") +
                  QString::number(xAccessNo) + QLatin1Char(']');
    sg_ShowError(QStringLiteral("100414"),
                 QStringLiteral("The Supervisor User Code DOES NOT have sufficient rights to grant access for this "
                                "Security Request"),
                 QStringLiteral("CMN900"), QStringLiteral("btnProceed"));
    // The form stays open after this, so a later successful Proceed can still replace "ERROR" with
    // "OK".
    xReturn = QStringLiteral("ERROR");
}

bool TfrmCMN900::LoadSuperAccess() {
    const TSuperAccessRead read{QStringLiteral("*"), QStringLiteral("100102"), QStringLiteral("100102"),
                                QStringLiteral("KESMO900"), QStringLiteral("LoadSuperAccess")};
    QString options;
    // The user code is taken from the box as typed, not from the row read, and "*" selects every
    // column of the access rows.
    if (!ovr_SupervisorAccess(read, sSuperGroupCode, edSuperCode->text(), xModCode, xAccessNo, options))
        return false;
    // Only "Y" or "G" grant; "N", the value when neither the group nor the user has a row,
    // refuses, as does any other value.
    return options == QLatin1String("Y") || options == QLatin1String("G");
}

void TfrmCMN900::btnCancelClick() {
    xReturn = QStringLiteral("CANCEL");
    reject();
}

void TfrmCMN900::edSuperCodeKeyPress(QChar &Key) {
    if (Key == QLatin1Char('\r')) {
        Key = QChar();
        ovr_FocusNext(edSuperCode);
    }
}

void TfrmCMN900::edSuperPswdKeyPress(QChar &Key) {
    if (Key == QLatin1Char('\r')) {
        Key = QChar();
        ovr_FocusNext(edSuperPswd);
    }
}

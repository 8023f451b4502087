#pragma once
// Supervisor over-ride (one supervisor): a supervisor confirms an access
// right that the session's user holds only with a supervisor's consent.
// The supervisor must be a user of the store whose row says "Y" for
// Supervisor and whose own value for the right, from the group or the
// user's own row, is "Y" or "G".
#include "foundation/data/dbconnection.h"
#include "foundation/dialogs/formbase.h"

#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TStatusBar;

class TfrmCMN900 : public TOrvForm {
    Q_OBJECT
public:
    explicit TfrmCMN900(QWidget *owner = nullptr);

    // Filled by the caller; xReturn is "START" until Proceed grants ("OK"),
    // a rights failure marks it ("ERROR") or Cancel ends it ("CANCEL").
    QString xModCode;
    QString xReturn;
    int xAccessNo = 0;

    // Controls.
    QLabel *imgPicture = nullptr;
    QLabel *lblSuperCode = nullptr;
    QLineEdit *edSuperCode = nullptr;
    QLabel *lblSuperPswd = nullptr;
    QLineEdit *edSuperPswd = nullptr;
    QPushButton *btnProceed = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *acProceed = nullptr;
    QAction *acCancel = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    TDBQuery Query1;

    // Event handlers.
    void FormShow() override;
    void btnProceedClick();
    void btnCancelClick();
    void edSuperCodeKeyPress(QChar &Key);
    void edSuperPswdKeyPress(QChar &Key);

protected:
    void PlaceForm() override;

private:
    bool LoadSuperAccess();
    void Status(const QString &Text);

    QString sUserCode;
    QString sUserPswd;
    QString sSupervisor;
    QString sSuperGroupCode;
};

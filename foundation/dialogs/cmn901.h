#pragma once
// Double supervisor over-ride: two different supervisors confirm an access
// right that the session's user holds only with two supervisors' consent.
// Each supervisor must be a user of the store whose own value for the right,
// from the group or the user's own row, is "Y" or "V".
#include "foundation/data/dbconnection.h"
#include "foundation/dialogs/formbase.h"

#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TStatusBar;

class TfrmCMN901 : public TOrvForm {
    Q_OBJECT
public:
    explicit TfrmCMN901(QWidget *owner = nullptr);

    // Filled by the caller; xReturn is "START" until both supervisors
    // validate ("OK", with their codes in xAuthUser1 and xAuthUser2, and in
    // RetStr1 and RetStr2) or Cancel ends it ("CANCEL").
    int xAccessNo = 0;
    QString xModCode;
    QString xReturn;
    QString xAuthUser1;
    QString xAuthUser2;

    // Controls.
    QLabel *lblFirstSupervisor = nullptr;
    QLabel *lblUser1 = nullptr;
    QLineEdit *edSuper1 = nullptr;
    QLabel *lblPswd1 = nullptr;
    QLineEdit *edPswd1 = nullptr;
    QLabel *lblSecondSupervisor = nullptr;
    QLabel *lblUser2 = nullptr;
    QLineEdit *edSuper2 = nullptr;
    QLabel *lblPswd2 = nullptr;
    QLineEdit *edPswd2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *acCancel = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    TDBQuery Query1;

    // Event handlers.
    void FormShow() override;
    void edSuper1KeyPress(QChar &Key);
    void edPswd1KeyPress(QChar &Key);
    void edSuper2KeyPress(QChar &Key);
    void edPswd2KeyPress(QChar &Key);
    void btnOKClick();
    void btnCancelClick();

protected:
    void PlaceForm() override;

private:
    // The Enter key in a supervisor's code box and in his password box.
    void SuperKeyPress(QLineEdit *Edit, QChar &Key);
    void PswdKeyPress(const QString &Which, QLineEdit *Edit, QChar &Key);
    bool ValidateSupervisor(const QString &Which);
    bool Allowed_To_OverRide(const QString &Which);
    void Status(const QString &Text);

    QString sSuperUser1;
    QString sSuperPswd1;
    QString sUserGroup1;
    QString sSuperUser2;
    QString sSuperPswd2;
    QString sUserGroup2;
};

#pragma once
// The security-access box: tells the operator that an access right is
// missing and names the error number, program and routine.
#include "foundation/dialogs/closeaction.h"

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QPushButton;

class TfrmCMN008 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCMN008(QWidget *owner = nullptr);

    // Filled by the caller before the box is shown.
    QString xPrgName;
    QString xRoutine;
    QString xErrorNo;

    // Controls.
    QLabel *imgBanner = nullptr;
    QLabel *lblHeading = nullptr;
    QLabel *lblErrorNo = nullptr;
    QLabel *lblPrgName = nullptr;
    QLabel *lblRoutine = nullptr;
    QPushButton *btnClose = nullptr;
    QAction *acClose = nullptr;

    // Event handlers.
    void FormShow();
    void btnCloseClick();
    void FormClose(TCloseAction &Action);

    // What the close handler asked for the last time the form closed.
    TCloseAction CloseAction() const { return sCloseAction; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool sShown = false;
    TCloseAction sCloseAction = TCloseAction::caHide;
};

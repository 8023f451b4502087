#pragma once
// The security-access box: tells the operator that an access right is
// missing and names the error number, program and routine.
#include "foundation/dialogs/formbase.h"

#include <QString>

class QAction;
class QLabel;
class QPushButton;

class TfrmCMN008 : public TOrvForm {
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
    void FormShow() override;
    void btnCloseClick();
    void FormClose(TCloseAction &Action) override;
};

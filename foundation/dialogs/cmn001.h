#pragma once
// The error box: the modal "System Error" dialog that shows an error number,
// the message, the reporting program and routine, the program version, an
// extra log message and, when there is one, a suggestion.
#include "foundation/dialogs/formbase.h"

#include <QString>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTextEdit;

class TfrmCMN001 : public TOrvForm {
    Q_OBJECT
public:
    explicit TfrmCMN001(QWidget *owner = nullptr);

    // Filled by the caller before the box is shown.
    QString xMessage;
    QString xComment;
    QString xPrgName;
    QString xRoutine;
    QString xErrorNo;
    QString xLogMsg;
    QString xVersion;

    // Controls.
    QLabel *imgSide = nullptr;          // picture panel along the left edge
    QTextEdit *edMessage = nullptr;
    QFrame *pnlComments = nullptr;
    QLabel *lblComments = nullptr;      // "Suggestions / Solutions"
    QTextEdit *memComment = nullptr;
    QFrame *pnlCodes = nullptr;
    QLabel *lblErrorNo = nullptr;
    QLabel *lblPrgName = nullptr;
    QLabel *lblRoutine = nullptr;
    QLabel *lblLogMsg = nullptr;
    QFrame *pnlButtons = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnAppTerminate = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanels[3] = {};       // "CMN001", version, "System Error"
    QAction *acClose = nullptr;

    // Event handlers.
    void FormShow() override;
    void btnCloseClick();
    void btnAppTerminateClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

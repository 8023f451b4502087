#pragma once
// The version-mismatch box: shown when the running program's version differs
// from the version recorded for it. It accepts the difference when the
// running program is newer (and records the running version) or when the
// operator overrides it with Ctrl+F12; otherwise it refuses.
#include "foundation/dialogs/formbase.h"

#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TStatusBar;

class TfrmCMN010 : public TOrvForm {
    Q_OBJECT
public:
    explicit TfrmCMN010(QWidget *owner = nullptr);

    // Filled by the caller before the box is shown.
    QString xEXEVersion;     // the running version
    QString xSystemVersion;  // the recorded version
    // The outcome: "START" while undecided or refused, "OK" when accepted.
    QString xReturn;

    // Controls.
    QLabel *imgPicture = nullptr;
    QLabel *lblHeading = nullptr;
    QLabel *lblNewVersion = nullptr;
    QPlainTextEdit *memMessage = nullptr;
    QLabel *lblEXEName = nullptr;
    QLabel *lblEXEVersion = nullptr;
    QLabel *lblSystemVersion = nullptr;
    QPushButton *btnClose = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    QAction *acClose = nullptr;
    QAction *acExit = nullptr;
    QAction *acIgnore = nullptr;

    // Event handlers.
    void FormShow() override;
    void FormClose(TCloseAction &Action) override;
    void acIgnoreExecute();
    void btnCloseClick();

    // The program name the upgrade records its version under.
    QString EXENameForUpgrade() const { return sEXEName; }

private:
    bool CheckVersionUpgrade();
    bool UpdateSystemVersion(const QString &PgmName, const QString &Version);

    QString sEXEName;
};

// The number a version text stands for: its digits with the points removed.
// False when the text is empty, holds anything but digits and points, or
// its number does not fit an Integer.
bool cmn010_VersionNumber(const QString &Version, int &Number);

/*
 * Builds the Program Version Mismatch box, which shows the program name, the running version and
 * the system version. Close, Enter and Escape all run btnCloseClick, which records the running
 * version as the system version only when both versions parse and the running one is higher.
 * Ctrl+F12 skips the check. The outcome is left in xReturn: "OK" when the check is skipped or the
 * record succeeds, and "START" otherwise, for the caller to read after the box closes. FormShow
 * sets sEXEName from EXEName, so it has to run before any close handler builds the update.
 */
#include "foundation/dialogs/cmn010.h"
#include "foundation/data/datamodules.h"
#include "foundation/services/dates.h"
#include "foundation/services/sqlbuffer.h"
#include "foundation/services/sqltext.h"
#include "foundation/services/versioncheck.h"
#include "foundation/state/globals.h"
#include "platform/statusbar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 120;

// The side picture: an upward arrow over a stack of disks on a blue field.
QPixmap UpgradePicture(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, size.height());
    bg.setColorAt(0, QColor(24, 64, 128));
    bg.setColorAt(1, QColor(8, 28, 64));
    p.fillRect(pm.rect(), bg);
    const qreal cx = size.width() / 2.0;
    const qreal top = size.height() * 0.18;
    QPainterPath arrow;
    arrow.moveTo(cx, top);
    arrow.lineTo(cx + 34, top + 40);
    arrow.lineTo(cx + 14, top + 40);
    arrow.lineTo(cx + 14, top + 92);
    arrow.lineTo(cx - 14, top + 92);
    arrow.lineTo(cx - 14, top + 40);
    arrow.lineTo(cx - 34, top + 40);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(255, 255, 255), 2));
    p.setBrush(QColor(80, 200, 120));
    p.drawPath(arrow);
    p.setBrush(QColor(220, 230, 245));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(cx - 36, top + 104 + i * 14, 72, 10), 4, 4);
    return pm;
}

// A pixel size of 0 keeps the inherited font size and only makes the text bold.
QLabel *BoldLabel(QWidget *parent, const QString &text, const char *name, int pixelSize = 0) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

} // namespace

// Removes every point, then requires the rest to be non-empty ASCII digits that fit an int. For
// example, "2.10.3" becomes "2103", which gives 2103. On failure, Number is left unchanged and
// false is returned.
bool cmn010_VersionNumber(const QString &Version, int &Number) {
    QString digits = Version;
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok)
        return false;
    Number = value;
    return true;
}

TfrmCMN010::TfrmCMN010(QWidget *owner) : TOrvForm(owner) {
    SetupForm(QStringLiteral("frmCMN010"), QStringLiteral("ORVANTA : Program Version Mismatch"), 568, 279);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);

    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFixedWidth(kPictureWidth);
    imgPicture->setPixmap(UpgradePicture(QSize(kPictureWidth, 255)));
    imgPicture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->addWidget(imgPicture);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(14, 10, 14, 8);
    content->setSpacing(6);
    body->addLayout(content, 1);

    lblHeading = BoldLabel(this, QStringLiteral("Program Upgrade Required"), "lblHeading", 16);
    content->addWidget(lblHeading);
    lblNewVersion = BoldLabel(this, QStringLiteral("A New Version is Available"), "lblNewVersion");
    content->addWidget(lblNewVersion);

    memMessage = new QPlainTextEdit(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setReadOnly(true);
    // Without focus the message can never take Enter or the initial focus away from the Close
    // button.
    memMessage->setFocusPolicy(Qt::NoFocus);
    // The lines joined by newlines are: a blank line, the termination notice, a blank line and the
    // upgrade instruction.
    memMessage->setPlainText(QStringList{QString(), QStringLiteral("The Application will TERMINATE"), QString(),
                                         QStringLiteral("Please run the Kelvaron to Upgrade")}
                                 .join(QLatin1Char('\n')));
    memMessage->setFixedHeight(76);
    content->addWidget(memMessage);

    auto *codes = new QGridLayout;
    codes->setHorizontalSpacing(14);
    codes->setVerticalSpacing(3);
    lblEXEName = BoldLabel(this, QString(), "lblEXEName");
    lblEXEVersion = BoldLabel(this, QString(), "lblEXEVersion");
    lblSystemVersion = BoldLabel(this, QString(), "lblSystemVersion");
    const QString captions[] = {QStringLiteral("Program Name"), QStringLiteral("This Program Version"),
                                QStringLiteral("System Version")};
    QLabel *values[] = {lblEXEName, lblEXEVersion, lblSystemVersion};
    for (int row = 0; row < 3; ++row) {
        codes->addWidget(new QLabel(captions[row], this), row, 0);
        codes->addWidget(values[row], row, 1);
    }
    codes->setColumnStretch(1, 1);
    content->addLayout(codes);
    content->addStretch(1);

    btnClose = new QPushButton(QStringLiteral("Press [ENTER] to Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedHeight(30);
    btnClose->setDefault(true);
    content->addWidget(btnClose);

    StatusBar1 = AddStatusBar(QStringLiteral("CMN010"), 80, QStringLiteral("Program Version Mismatch "), 100,
                              Qt::AlignCenter);
    StatusBar1->setFixedHeight(21);
    root->addWidget(StatusBar1);

    // An error that a handler lets escape (the server date of the upgrade)
    // is shown by the default error box and leaves the box open.
    const auto onClose = [this] { btnCloseClick(); };
    OnClick(btnClose, onClose);
    // acClose has no keys of its own. Return reaches Close because it is the default button.
    acClose = AddShortcutAction("acClose", {}, onClose);
    // Escape runs the same upgrade check as Close, so dismissing the box can still record a newer
    // version.
    acExit = AddShortcutAction("acExit", {QKeySequence(Qt::Key_Escape)}, onClose);
    // Ctrl+F12 sets xReturn to "OK" without comparing or recording anything.
    acIgnore = AddShortcutAction("acIgnore", {QKeySequence(Qt::CTRL | Qt::Key_F12)}, [this] { acIgnoreExecute(); });

    xReturn = QStringLiteral("START");
}

void TfrmCMN010::FormShow() {
    // xReturn is reset on every show, so a box shown again does not carry over an earlier "OK".
    xReturn = QStringLiteral("START");
    lblEXEName->setText(EXEName);
    lblEXEVersion->setText(xEXEVersion);
    lblSystemVersion->setText(xSystemVersion);
    // The version is recorded under the same program name the check looked
    // it up by.
    sEXEName = sg_VersionPgmName(EXEName);
    btnClose->setFocus();
}

void TfrmCMN010::FormClose(TCloseAction &Action) { Action = TCloseAction::caFree; }

void TfrmCMN010::acIgnoreExecute() {
    xReturn = QStringLiteral("OK");
    close();
}

void TfrmCMN010::btnCloseClick() {
    // START is set before the check. If the check throws, the box stays open and xReturn still
    // reads START.
    xReturn = QStringLiteral("START");
    if (CheckVersionUpgrade())
        xReturn = QStringLiteral("OK");
    close();
}

// For example, running "2.10.4" (2104) against recorded "2.10.3" (2103) leads to an update. Equal
// or lower numbers return false and record nothing.
bool TfrmCMN010::CheckVersionUpgrade() {
    // A version that is not digits and points cannot be compared: the
    // upgrade is refused and nothing is recorded.
    int running = 0;
    int recorded = 0;
    if (!cmn010_VersionNumber(xEXEVersion, running) || !cmn010_VersionNumber(xSystemVersion, recorded))
        return false;
    if (running > recorded)
        return UpdateSystemVersion(sEXEName, xEXEVersion);
    return false;
}

bool TfrmCMN010::UpdateSystemVersion(const QString &PgmName, const QString &Version) {
    // Every value goes through sg_QuotedStr. The row is chosen by SuiteCode and the program name
    // that FormShow derived. The last-update column takes sg_GetDate(0), and the last PC name
    // takes PCName.
    const QString sql = QStringLiteral("UPDATE vcVersions SET ") + QStringLiteral("[Version] = ") +
                        sg_QuotedStr(Version) + QLatin1Char(',') + QStringLiteral("[LastPCName] = ") +
                        sg_QuotedStr(PCName) + QLatin1Char(',') + QStringLiteral("[Lastupd] = ") +
                        sg_QuotedStr(sg_GetDate(0)) + QStringLiteral(" WHERE [Suite] = ") + sg_QuotedStr(SuiteCode) +
                        QStringLiteral(" AND [PgmName] = ") + sg_QuotedStr(PgmName);
    // The statement is added under "NEW", and cmn_ExecSQL's result is returned. A failed execution
    // therefore leaves xReturn at START.
    sg_AddSQL(sql, QStringLiteral("NEW"));
    return cData->cmn_ExecSQL();
}

/*
 * Builds the Security Access box: a banner, a heading that tells the operator to ask for access
 * rights, a three-row grid of error number, program and routine, and a Close button. FormShow
 * copies the caller-filled x fields into the value labels, so those fields must be set before the
 * box is shown. The Close button and the Return and Enter shortcuts all run btnCloseClick.
 * FormClose answers caFree, so whoever showed the box frees it once it closes.
 */
#include "foundation/dialogs/cmn008.h"
#include "foundation/dialogs/pictures.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The value is bold plain text. Its Ignored horizontal policy cuts a long value at the grid's edge
// instead of widening the box.
QLabel *ValueLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setTextFormat(Qt::PlainText);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(0);
    return l;
}

} // namespace

TfrmCMN008::TfrmCMN008(QWidget *owner) : TOrvForm(owner) {
    SetupForm(QStringLiteral("frmCMN008"), QStringLiteral("Security Access"), 527, 298, true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    imgBanner = new QLabel(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    // The banner is painted at the form's 527-pixel width and a fixed 90-pixel height, so it spans
    // the top edge.
    imgBanner->setFixedHeight(90);
    imgBanner->setPixmap(dlg_SecurityBanner(QSize(527, 90)));
    root->addWidget(imgBanner);

    lblHeading = new QLabel(QStringLiteral("Contact the System Administrator for Access Rights"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont = lblHeading->font();
    headingFont.setPixelSize(15);
    headingFont.setBold(true);
    lblHeading->setFont(headingFont);
    lblHeading->setAlignment(Qt::AlignCenter);
    lblHeading->setContentsMargins(10, 12, 10, 12);
    root->addWidget(lblHeading);

    auto *codes = new QGridLayout;
    codes->setContentsMargins(40, 6, 40, 6);
    codes->setHorizontalSpacing(14);
    codes->setVerticalSpacing(6);
    const char *captions[] = {"Error Number", "Program", "Routine"};
    lblErrorNo = ValueLabel(this, "lblErrorNo");
    lblPrgName = ValueLabel(this, "lblPrgName");
    lblRoutine = ValueLabel(this, "lblRoutine");
    QLabel *values[] = {lblErrorNo, lblPrgName, lblRoutine};
    // Captions and values are paired by index, giving three rows of a caption at the left and a
    // bold value at the right.
    for (int row = 0; row < 3; ++row) {
        codes->addWidget(new QLabel(QString::fromLatin1(captions[row]), this), row, 0);
        codes->addWidget(values[row], row, 1);
    }
    codes->setColumnStretch(1, 1);
    root->addLayout(codes);
    // The stretch pushes the button bar to the bottom edge, whatever height the rows above take.
    root->addStretch(1);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setFixedHeight(44);
    bar->setFrameShape(QFrame::StyledPanel);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("Close"), bar);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(90, 30);
    // As the default button, Close is pressed by Enter as well as by the acClose shortcut.
    btnClose->setDefault(true);
    buttons->addWidget(btnClose);
    root->addWidget(bar);

    acClose = AddShortcutAction("acClose", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                                [this] { btnCloseClick(); });
    OnClick(btnClose, [this] { btnCloseClick(); });
    btnClose->setFocus();
}

void TfrmCMN008::FormShow() {
    lblErrorNo->setText(xErrorNo);
    lblPrgName->setText(xPrgName);
    lblRoutine->setText(xRoutine);
}

void TfrmCMN008::btnCloseClick() { close(); }

// caFree hands the closed box to whoever showed it, so it is freed once and is not reused.
void TfrmCMN008::FormClose(TCloseAction &Action) { Action = TCloseAction::caFree; }

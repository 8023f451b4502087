/*
 * Builds the modal System Error box: a picture column at the left, a centred bold message, a
 * suggestions panel, a grid of four code values, a bottom bar with a terminate button and Close,
 * and a three-panel status bar. The constructor only lays out the widgets. FormShow copies the
 * caller's x fields into them, so those fields must be filled before the box is shown. Close,
 * Return and Enter all go through btnCloseClick. The terminate button calls
 * platform::TerminateApplication and then closes the box.
 */
#include "foundation/dialogs/cmn001.h"
#include "foundation/dialogs/pictures.h"
#include "platform/application.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Works on a copy of the given font, so the label keeps its inherited family and size and only
// gains bold.
QFont BoldFont(const QFont &base) {
    QFont f(base);
    f.setBold(true);
    return f;
}

// Sets a memo's text with every paragraph centred.
void SetCentredText(QTextEdit *memo, const QString &text) {
    // setPlainText rebuilds the blocks with the default format, so the centring has to be merged
    // over the whole document afterwards; the other order would leave the text left-aligned.
    memo->setPlainText(text);
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

// Plain-text format shows a value that looks like markup literally, and mouse selection lets the
// operator copy an error number or log line.
QLabel *ValueLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(BoldFont(l->font()));
    l->setTextFormat(Qt::PlainText);
    // A long value is cut at the panel's edge instead of widening the box.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(0);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TfrmCMN001::TfrmCMN001(QWidget *owner)
    : TOrvForm(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    SetupForm(QStringLiteral("frmCMN001"), QStringLiteral("System Error"), 559, 411, true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Picture panel and, beside it, message, suggestions and codes.
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // The picture is painted at the form's full 122×411 size, but its Ignored vertical policy
    // keeps that height from forcing the box taller.
    imgSide = new QLabel(this);
    imgSide->setObjectName(QStringLiteral("imgSide"));
    imgSide->setFixedWidth(122);
    imgSide->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    imgSide->setPixmap(dlg_ErrorSidePicture(QSize(122, 411)));
    imgSide->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    body->addWidget(imgSide);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);

    // The message area has a fixed 156-pixel height with both scroll bars always shown, so a long
    // message scrolls instead of moving the panels below it.
    edMessage = new QTextEdit(this);
    edMessage->setObjectName(QStringLiteral("edMessage"));
    edMessage->setReadOnly(true);
    edMessage->setFixedHeight(156);
    edMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont messageFont(QStringLiteral("Tahoma"));
    messageFont.setPixelSize(15);
    messageFont.setBold(true);
    edMessage->setFont(messageFont);
    column->addWidget(edMessage);

    pnlComments = new QFrame(this);
    pnlComments->setObjectName(QStringLiteral("pnlComments"));
    auto *comments = new QVBoxLayout(pnlComments);
    comments->setContentsMargins(0, 0, 0, 0);
    comments->setSpacing(0);
    // The caption is drawn as a fixed 20-pixel band filled with a light green background.
    lblComments = new QLabel(QStringLiteral("Suggestions / Solutions"), pnlComments);
    lblComments->setObjectName(QStringLiteral("lblComments"));
    lblComments->setFont(BoldFont(lblComments->font()));
    lblComments->setAlignment(Qt::AlignCenter);
    lblComments->setAutoFillBackground(true);
    QPalette band = lblComments->palette();
    band.setColor(QPalette::Window, QColor(204, 238, 204));
    lblComments->setPalette(band);
    lblComments->setFixedHeight(20);
    comments->addWidget(lblComments);
    memComment = new QTextEdit(pnlComments);
    memComment->setObjectName(QStringLiteral("memComment"));
    memComment->setReadOnly(true);
    memComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    comments->addWidget(memComment);
    // Stretch factor 1 gives the suggestions panel all the height left over after the fixed
    // message and codes panels.
    column->addWidget(pnlComments, 1);
    // Takes the room of the suggestions when they are hidden.
    column->addStretch(0);

    pnlCodes = new QFrame(this);
    pnlCodes->setObjectName(QStringLiteral("pnlCodes"));
    // The fixed 82-pixel height holds the four caption and value rows, with their 4-pixel margins
    // and 2-pixel spacing.
    pnlCodes->setFixedHeight(82);
    auto *codes = new QGridLayout(pnlCodes);
    codes->setContentsMargins(10, 4, 10, 4);
    codes->setHorizontalSpacing(10);
    codes->setVerticalSpacing(2);
    // Captions and value labels are paired by index, so row 0 is "Error Number" and lblErrorNo,
    // and so on down to row 3.
    const char *captions[] = {"Error Number", "Program Name", "Routine", "Log Message"};
    lblErrorNo = ValueLabel(pnlCodes, "lblErrorNo");
    lblPrgName = ValueLabel(pnlCodes, "lblPrgName");
    lblRoutine = ValueLabel(pnlCodes, "lblRoutine");
    lblLogMsg = ValueLabel(pnlCodes, "lblLogMsg");
    QLabel *values[] = {lblErrorNo, lblPrgName, lblRoutine, lblLogMsg};
    for (int row = 0; row < 4; ++row) {
        codes->addWidget(new QLabel(QString::fromLatin1(captions[row]), pnlCodes), row, 0);
        codes->addWidget(values[row], row, 1);
    }
    // Only the value column stretches, so the captions keep their natural width and the values
    // take the rest.
    codes->setColumnStretch(1, 1);
    column->addWidget(pnlCodes);

    body->addLayout(column, 1);
    root->addLayout(body, 1);

    // Bottom bar: terminate at the left, "Close" at the right.
    pnlButtons = new QFrame(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFixedHeight(41);
    pnlButtons->setFrameShape(QFrame::StyledPanel);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(6, 4, 6, 4);
    btnAppTerminate = new QPushButton(pnlButtons);
    btnAppTerminate->setObjectName(QStringLiteral("btnAppTerminate"));
    btnAppTerminate->setIcon(QIcon(dlg_TerminateGlyph(24)));
    btnAppTerminate->setIconSize(QSize(24, 24));
    btnAppTerminate->setFixedSize(36, 32);
    // With auto-default off, focusing the terminate button never makes it the default, so Enter
    // cannot end the application by accident.
    btnAppTerminate->setAutoDefault(false);
    buttons->addWidget(btnAppTerminate);
    buttons->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("Close"), pnlButtons);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(90, 30);
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnClose);
    root->addWidget(pnlButtons);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Widths and texts are paired by index. Panel 1 starts empty and gets the version text in
    // FormShow.
    const int widths[] = {80, 150, 100};
    const QString texts[] = {QStringLiteral("CMN001"), QString(), QStringLiteral("System Error")};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(texts[i], StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusBar->addWidget(StatusPanels[i]);
    }
    root->addWidget(StatusBar);

    // Both Return keys run the same handler as the Close button.
    acClose = AddShortcutAction("acClose", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                                [this] { btnCloseClick(); });
    OnClick(btnClose, [this] { btnCloseClick(); });
    OnClick(btnAppTerminate, [this] { btnAppTerminateClick(); });

    btnClose->setFocus();
}

void TfrmCMN001::FormShow() {
    // Every value is copied at show time, so a caller that changes the x fields before showing the
    // box again sees the new values.
    StatusPanels[1]->setText(QStringLiteral("Version : ") + xVersion);
    SetCentredText(edMessage, xMessage);
    memComment->setPlainText(xComment);
    lblErrorNo->setText(xErrorNo);
    lblPrgName->setText(xPrgName);
    lblRoutine->setText(xRoutine);
    lblLogMsg->setText(xLogMsg);
}

void TfrmCMN001::btnCloseClick() { close(); }

void TfrmCMN001::btnAppTerminateClick() {
    // The platform termination is requested first and the box is closed afterwards.
    platform::TerminateApplication();
    close();
}

void TfrmCMN001::keyPressEvent(QKeyEvent *event) {
    // The box closes only through its own buttons: Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

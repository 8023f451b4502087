/*
 * Gives each dialog its fixed set-up and routes its show, close, click, shortcut and status-panel
 * drawing through the virtual handlers and platform::RunEventHandler. showEvent decides when
 * FormShow runs: once on the first showing, or before every showing the program asks for, after
 * PlaceForm. closeEvent lets FormClose keep the form open and records its choice.
 */
#include "foundation/dialogs/formbase.h"
#include "foundation/services/statuspanels.h"
#include "platform/application.h"
#include "platform/statusbar.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>

TOrvForm::TOrvForm(QWidget *owner, Qt::WindowFlags flags) : QDialog(owner, flags) {}

void TOrvForm::SetupForm(const QString &Name, const QString &Caption, int ClientWidth, int ClientHeight,
                         bool White) {
    setObjectName(Name);
    setWindowTitle(Caption);
    // The size is fixed, so DockAtBottom can place the status bar from height() once this has run.
    setFixedSize(ClientWidth, ClientHeight);
    if (!White)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

TStatusBar *TOrvForm::AddStatusBar(const QString &Code, int CodeWidth, const QString &Title, int TitleWidth,
                                   Qt::Alignment CodeAlignment) {
    auto *bar = new TStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->AddPanel(Code, CodeWidth, CodeAlignment);
    bar->AddPanel(Title, TitleWidth);
    bar->OnDrawPanel = [this](TStatusBar &b, int index, QPainter &canvas, QRect rect) {
        platform::RunEventHandler([&] { StatusBar1DrawPanel(b, index, canvas, rect); });
    };
    return bar;
}

void TOrvForm::DockAtBottom(TStatusBar *Bar) {
    const int barHeight = Bar->sizeHint().height();
    // Reads the current height, so it must follow SetupForm; with a form 176 high and a bar hint
    // of 22 the bar sits at y = 154.
    Bar->setGeometry(0, height() - barHeight, width(), barHeight);
}

void TOrvForm::StatusBar1DrawPanel(TStatusBar &StatusBar, int PanelIndex, QPainter &Canvas, const QRect &Rect) {
    sg_DrawStatusPanel(StatusBar, PanelIndex, Canvas, Rect);
}

QAction *TOrvForm::AddShortcutAction(const char *Name, const QList<QKeySequence> &Keys,
                                     std::function<void()> Handler) {
    auto *action = new QAction(this);
    action->setObjectName(QLatin1String(Name));
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [Handler] { platform::RunEventHandler(Handler); });
    return action;
}

void TOrvForm::OnClick(QAbstractButton *Button, std::function<void()> Handler) {
    connect(Button, &QAbstractButton::clicked, this, [Handler] { platform::RunEventHandler(Handler); });
}

void TOrvForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (sShowEveryTime) {
        // A spontaneous show comes from the window system, for example restoring a minimised
        // window, and must neither move the form nor reset it.
        if (event->spontaneous())
            return;
        PlaceForm();
    } else {
        if (sShown)
            return;
        sShown = true;
    }
    FormShow();
}

void TOrvForm::closeEvent(QCloseEvent *event) {
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    sCloseAction = action;
    // Only caNone keeps the form open; any other action goes on to the normal close.
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

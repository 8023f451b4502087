#pragma once
// The base of the program's dialogs: the form's fixed set-up, its show and
// close handlers, the status bar of a code and a title panel, and the
// actions bound to shortcut keys.
#include "foundation/dialogs/closeaction.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAbstractButton;
class QAction;
class QPainter;
class QRect;
class TStatusBar;

class TOrvForm : public QDialog {
    Q_OBJECT
public:
    explicit TOrvForm(QWidget *owner = nullptr, Qt::WindowFlags flags = {});

    // Event handlers. The show handler runs when the form is first shown
    // (or before every showing, see SetShowEveryTime); the close handler may
    // ask for caNone to keep the form open.
    virtual void FormShow() {}
    virtual void FormClose(TCloseAction &Action) { (void)Action; }

    // Owner-draws a status panel through the program's status-panel painter.
    void StatusBar1DrawPanel(TStatusBar &StatusBar, int PanelIndex, QPainter &Canvas, const QRect &Rect);

    // What the close handler asked for the last time the form closed.
    TCloseAction CloseAction() const { return sCloseAction; }

protected:
    // Object name, caption and fixed client size; a white form fills its
    // background with white.
    void SetupForm(const QString &Name, const QString &Caption, int ClientWidth, int ClientHeight,
                   bool White = false);

    // The show handler runs on every showing the program asks for (not on
    // one the window system makes, like a restore), after PlaceForm.
    void SetShowEveryTime() { sShowEveryTime = true; }
    // Places the form before each showing when it shows every time.
    virtual void PlaceForm() {}

    // The status bar "StatusBar1": the form's code, then its title; its
    // owner-drawn panels are painted by StatusBar1DrawPanel. The caller puts
    // the bar in its place.
    TStatusBar *AddStatusBar(const QString &Code, int CodeWidth, const QString &Title, int TitleWidth,
                             Qt::Alignment CodeAlignment = Qt::AlignLeft | Qt::AlignVCenter);
    // Puts a bar along the bottom edge of a form laid out by geometry.
    void DockAtBottom(TStatusBar *Bar);

    // An action of the form, triggered by any of Keys while the form is
    // active; Handler runs inside the default error box.
    QAction *AddShortcutAction(const char *Name, const QList<QKeySequence> &Keys, std::function<void()> Handler);
    // A button's click runs Handler inside the default error box.
    void OnClick(QAbstractButton *Button, std::function<void()> Handler);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool sShown = false;
    bool sShowEveryTime = false;
    TCloseAction sCloseAction = TCloseAction::caHide;
};

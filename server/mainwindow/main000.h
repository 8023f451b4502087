#pragma once
// The server's main window (unit MAIN000): company and branch at the top, the
// running log in the middle, the Start, Stop and Close buttons and the status
// bar at the bottom, and the timer that drives the upload cycle.
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QTimer;
class TStatusBar;

class TfrmMAIN000 : public QWidget {
    Q_OBJECT
public:
    // Builds the window's components; the data modules do not exist yet.
    explicit TfrmMAIN000(QWidget *parent = nullptr);
    ~TfrmMAIN000() override;

    // Components, in the order of the form description.
    TStatusBar *StatusBar1;
    QFrame *AdvPanel1;
    QPushButton *btnStart;
    QPushButton *btnStop;
    QPushButton *btnClose;
    QPlainTextEdit *memNotes;
    QFrame *AdvPanel2;
    QLabel *lblCompany;
    QLabel *lblBranch;
    QTimer *MainTimer;

    // Handlers of the window's events. Each runs inside the default error
    // box: an error it lets escape is shown and ends that handler only.
public slots:
    // The start-up; runs once, when the window is first on the screen.
    virtual void FormShow();
    // Closing the window (the Close button or the close box).
    virtual void FormClose();
    virtual void FormResize();
    virtual void btnStartClick();
    virtual void btnStopClick();
    virtual void btnCloseClick();
    // One upload cycle.
    virtual void MainTimerTimer();

public:
    // Owner-draws a status panel through the program's status-panel painter.
    void StatusBar1DrawPanel(TStatusBar &StatusBar, int Panel, QPainter &Canvas, const QRect &Rect);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The buttons' images live in the style module, which the main block
    // creates after this window; they are taken when the window first shows.
    void LinkImages();
    // Reads the service settings row and the store database's settings row.
    bool GetServiceSettings();
    // Switches the timer on (an interval of 0 never fires).
    void ArmTimer();

    bool shown_ = false;
    // Start pressed and Stop not since: a cycle re-arms the timer only then.
    bool sRunning = false;

    int sOrvDBRecID = 0;
    int sInterval = 0;
    QString sSvrAuto;
    QString sOrvDBConnector;
    QString sOrvHost;
    QString sOrvDBase;
    QString sOrvUser;
    QString sOrvPswd;
    QString sHQDBConnector;
    QString sHQHost;
    QString sHQDBase;
    QString sHQUser;
    QString sHQPswd;
};

inline TfrmMAIN000 *frmMAIN000 = nullptr;

/*
 * Builds and drives the server's main window. The constructor lays out the widgets and routes
 * every button, timer, paint and window event through platform::RunEventHandler, and the first
 * show queues FormShow. FormShow fixes the date formats, reads the command-line company, branch
 * and auto flag, connects to the common database, checks the program version, reads the service
 * row through GetServiceSettings, connects to the store database and logs in, then closes both
 * connections; any failing step closes the window. Start sets the timer to the configured
 * interval, and each tick of MainTimerTimer reconnects to the store and head-office databases,
 * refreshes the period and processes the pending triggers, then disconnects and re-arms the timer
 * while sRunning holds.
 */
#include "server/mainwindow/main000.h"

#include "foundation/data/datamodules.h"
#include "foundation/services/dates.h"
#include "foundation/services/errorbox.h"
#include "foundation/services/lookups.h"
#include "foundation/services/sqltext.h"
#include "foundation/services/versioncheck.h"
#include "foundation/state/globals.h"
#include "foundation/state/machine.h"
#include "foundation/state/serviceconfig.h"
#include "foundation/state/workstationconfig.h"
#include "server/login/login.h"
#include "server/triggers/trigcontrol.h"
#include "foundation/services/runlog.h"
#include "foundation/services/statuspanels.h"
#include "platform/application.h"
#include "platform/statusbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The size is set in pixels, not points; bold is off unless asked for.
QFont PixelFont(const QString &family, int pixelSize, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Every button sits 7 pixels from the panel's top and is 100 by 22. Only the left edge varies, so
// Start at 6 and Stop at 111 sit side by side and Close sits at 258.
QPushButton *GlowButton(QWidget *panel, const char *name, const QString &caption, int left) {
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 7, 100, 22);
    button->setIconSize(QSize(16, 16));
    return button;
}

} // namespace

// Outside any namespace, as the resource registration needs.
static void RegisterImages() {
    // The images are compiled into the program's library; register them once.
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)registered;
}

TfrmMAIN000::TfrmMAIN000(QWidget *parent) : QWidget(parent) {
    RegisterImages();
    setObjectName(QStringLiteral("frmMAIN000"));
    setWindowTitle(QStringLiteral("Tessaro Head-Office Upload Server"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(21);
    StatusBar1->AddPanel(QStringLiteral("MAIN000"), 70, Qt::AlignCenter, TStatusPanel::DefaultStyle,
                         TStatusPanelAppearance::Dark);
    // FormShow later overwrites the texts of panels 1 and 2 with the configured interval and the
    // program version.
    StatusBar1->AddPanel(QStringLiteral("Interval : 999 seconds"), 180, Qt::AlignCenter, TStatusPanelStyle::Text);
    StatusBar1->AddPanel(QStringLiteral("Version : 9.9.99"), 120, Qt::AlignCenter);
    // Painting goes through StatusBar1DrawPanel inside RunEventHandler, like the other handlers,
    // so an error while drawing a panel is reported instead of leaving the paint.
    StatusBar1->OnDrawPanel = [this](TStatusBar &bar, int index, QPainter &canvas, QRect rect) {
        platform::RunEventHandler([&] { StatusBar1DrawPanel(bar, index, canvas, rect); });
    };

    AdvPanel1 = new QFrame(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setFixedHeight(36);
    btnStart = GlowButton(AdvPanel1, "btnStart", QStringLiteral(" &Start Server"), 6);
    btnStop = GlowButton(AdvPanel1, "btnStop", QStringLiteral(" &Stop Server"), 111);
    // Stop stays hidden until Start is pressed; btnStartClick and btnStopClick swap the visibility
    // of Stop against Start and Close.
    btnStop->setVisible(false);
    btnClose = GlowButton(AdvPanel1, "btnClose", QStringLiteral("  &Close "), 258);

    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
    // The log never wraps, so long lines scroll sideways under the always-on scroll bars.
    memNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    memNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotes->setFont(PixelFont(QStringLiteral("Arial Narrow"), 11));

    AdvPanel2 = new QFrame(this);
    AdvPanel2->setObjectName(QStringLiteral("AdvPanel2"));
    AdvPanel2->setFixedHeight(53);
    const QFont labelFont = PixelFont(QStringLiteral("Tahoma"), 13, true);
    lblCompany = new QLabel(QStringLiteral("Company:"), AdvPanel2);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblBranch = new QLabel(QStringLiteral("Branch:"), AdvPanel2);
    lblBranch->setObjectName(QStringLiteral("lblBranch"));
    for (QLabel *label : {lblCompany, lblBranch}) {
        label->setFont(labelFont);
        label->setTextFormat(Qt::PlainText);
    }
    // Company is pinned to the top and branch to the bottom of the 53-pixel panel, with the
    // stretch taking the space between them.
    auto *labels = new QVBoxLayout(AdvPanel2);
    labels->setContentsMargins(4, 2, 4, 2);
    labels->addWidget(lblCompany, 0, Qt::AlignTop);
    labels->addStretch();
    labels->addWidget(lblBranch, 0, Qt::AlignBottom);

    MainTimer = new QTimer(this);
    MainTimer->setObjectName(QStringLiteral("MainTimer"));
    // The timer is not started here, and btnStartClick replaces this 5-second interval with
    // sInterval seconds before arming it.
    MainTimer->setInterval(5000);

    // Top to bottom: company panel, log, buttons, status bar.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvPanel2);
    // The stretch factor of 1 gives the log all the height the fixed-height panels and status bar
    // leave.
    layout->addWidget(memNotes, 1);
    layout->addWidget(AdvPanel1);
    layout->addWidget(StatusBar1);

    // The window opens at 384 by 311 and is centred on the primary screen's available area; with
    // no primary screen it stays where the platform places it.
    resize(384, 311);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(btnStart, &QPushButton::clicked, this,
            [this] { platform::RunEventHandler([this] { btnStartClick(); }); });
    connect(btnStop, &QPushButton::clicked, this,
            [this] { platform::RunEventHandler([this] { btnStopClick(); }); });
    connect(btnClose, &QPushButton::clicked, this,
            [this] { platform::RunEventHandler([this] { btnCloseClick(); }); });
    connect(MainTimer, &QTimer::timeout, this,
            [this] { platform::RunEventHandler([this] { MainTimerTimer(); }); });

    sg_SetLogSink(memNotes);
}

TfrmMAIN000::~TfrmMAIN000() = default;

void TfrmMAIN000::LinkImages() {
    // Without the style module sData the buttons simply keep no icons; the numbers are indices
    // into its image list.
    if (!sData)
        return;
    btnStart->setIcon(sData->MainImage(81));
    btnStop->setIcon(sData->MainImage(84));
    btnClose->setIcon(sData->MainImage(71));
}

void TfrmMAIN000::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Later shows skip this, so the images are linked and FormShow is queued only on the first
    // show.
    if (shown_)
        return;
    shown_ = true;
    LinkImages();
    // The start-up runs from the message loop once the window is showing, so
    // that it may open modal boxes and close the window.
    QMetaObject::invokeMethod(
        this, [this] { platform::RunEventHandler([this] { FormShow(); }); },
        Qt::QueuedConnection);
}

void TfrmMAIN000::closeEvent(QCloseEvent *event) {
    // done stays false when RunEventHandler catches an error from FormClose, because the
    // assignment after the call is then skipped.
    bool done = false;
    platform::RunEventHandler([&] {
        FormClose();
        done = true;
    });
    // An error out of the close handler keeps the window open.
    if (done)
        event->accept();
    else
        event->ignore();
}

void TfrmMAIN000::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // FormResize only repaints the window.
    platform::RunEventHandler([this] { FormResize(); });
}

namespace {

// Trimmed of blanks and control characters, as an argument is tested.
bool givenArgument(const QStringList &args, int index) {
    // An argument counts as given when it holds at least one character above code 32. For example,
    // "" and "  " are not given, while " 01" is, and FormShow then stores " 01" untrimmed.
    if (index >= args.size())
        return false;
    for (const QChar c : args[index])
        if (c.unicode() > 32)
            return true;
    return false;
}

// The same test inverted, so an empty text also counts as empty.
bool trimmedIsEmpty(const QString &text) {
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

void TfrmMAIN000::FormShow() {
    // The program's own date and time formats are fixed ("yyyy/mm/dd",
    // "hh:mm:ss") wherever it writes or reads dates.
    platform::SetRegionalFormats(QStringLiteral("/"), QStringLiteral("yyyy/MM/dd"), QStringLiteral("HH:mm:ss"));
    // Globals, work grids and the service configuration are set up before any session value or
    // command-line argument is filled in.
    sg_InitGlobals();
    sforv_CreateWorkGrids(this);
    sg_LoadServiceConfig();

    SuiteCode = QStringLiteral("ORVANTA");
    UserCode = SystemUserCode;
    PgmModCode = QStringLiteral("SYS");
    ServerFlag = true;
    CmdCO.clear();
    CmdBranch.clear();

    // Arguments 1, 2 and 3 are company, branch and the auto-start flag. A missing or blank
    // argument leaves CmdCO and CmdBranch empty and sSvrAuto as it was, and given values are
    // stored as typed, untrimmed.
    const QStringList args = platform::CommandLine();
    if (givenArgument(args, 1))
        CmdCO = args[1];
    if (givenArgument(args, 2))
        CmdBranch = args[2];
    if (givenArgument(args, 3))
        sSvrAuto = args[3];

    sg_LoadWorkstationConfig();

    // From here each failure closes the window. close() runs closeEvent and FormClose, which
    // closes whichever database connections the data modules hold.
    if (!cData->ConnectDB_Common()) {
        sg_SetCursor(QStringLiteral("RESET"));
        close();
        return;
    }
    AddLogLine(QStringLiteral("Connected to Common DB"));

    EXETitle = slc_GetEXETitle(EXEName);
    PgmAccessNo = 4;
    platform::SetApplicationTitle(EXETitle);

    EXEVersion = GetProgramVersion();
    // EXEVersion is read before the check and shown later in status panel 2.
    if (!sg_CheckEXEVersion()) {
        sg_SetCursor(QStringLiteral("RESET"));
        close();
        return;
    }

    // GetServiceSettings needs CmdCO and CmdBranch set and the common database open. It fills in
    // the store and head-office connection settings used on the next line and by every cycle.
    if (!GetServiceSettings()) {
        close();
        return;
    }

    if (!gData->ConnectDB_ORV(sOrvDBConnector, sOrvHost, sOrvDBase, sOrvUser, sOrvPswd, QStringLiteral("N"))) {
        close();
        return;
    }
    AddLogLine(QStringLiteral("Connected to Store DB"));

    // sOrvDBRecID, found by GetServiceSettings, is passed to the log-in. A refusal with a blank
    // LastError closes the window without a box.
    if (!sli_LogIn(SystemUserCode, SystemUserPswd, sOrvDBRecID, CmdCO, CmdBranch)) {
        if (!trimmedIsEmpty(LastError))
            sg_ShowError(QStringLiteral("999999"), QStringLiteral("Log-In Error\r") + LastError,
                         QStringLiteral("MAIN000"), QStringLiteral("FormShow"));
        close();
        return;
    }

    AddLogLine(QStringLiteral("Log-User : ") + SystemUserCode);
    AddLogLine(QStringLiteral("Press Start to Begin Server"));
    lblCompany->setText(QStringLiteral("[") + CompanyInfo.CO + QStringLiteral("] - ") + CompanyInfo.COName);
    lblBranch->setText(QStringLiteral("[") + BranchInfo.Branch + QStringLiteral("] - ") + BranchInfo.BRName);
    StatusBar1->SetPanelText(1, QStringLiteral("Interval : ") + QString::number(sInterval) + QStringLiteral(" Secs"));
    StatusBar1->SetPanelText(2, QStringLiteral("Version : ") + EXEVersion);

    // Both connections are closed once the log-in is done, and each cycle reopens the databases it
    // needs.
    gData->CloseDB_ORV();
    cData->CloseDB_Common();

    // Only the exact text AUTO as the third argument starts the server without a click.
    if (sSvrAuto == QLatin1String("AUTO"))
        btnStartClick();
}

bool TfrmMAIN000::GetServiceSettings() {
    // The reset means a failed lookup leaves 0 rather than an earlier value.
    sOrvDBRecID = 0;
    TDBQuery &q1 = cData->vcQuery1;
    try {
        q1.Close();
        q1.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
        q1.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
        q1.SQL.clear();
        // The row is keyed by suite, the fixed server name and the command-line company and
        // branch.
        q1.SQL << QStringLiteral("SELECT * FROM vcServicesQX WITH (NOLOCK) ")
               << QStringLiteral(" WHERE Suite = ") + sg_QuotedStr(SuiteCode)
               << QStringLiteral(" AND SvrName = ") + sg_QuotedStr(QStringLiteral("QXHQSVR"))
               << QStringLiteral(" AND CO = ") + sg_QuotedStr(CmdCO)
               << QStringLiteral(" AND Branch = ") + sg_QuotedStr(CmdBranch);
        q1.Open();
        // When several rows match, only the current one after Open is read.
        if (q1.Eof()) {
            platform::ShowErrorDialog(
                QStringLiteral("[MAIN000-GetServiceSettings] Branch Settings NOT FOUND on vcServicesQX : [") + CmdCO +
                QStringLiteral("] - ") + CmdBranch);
            q1.Close();
            return false;
        }
        auto text = [&q1](const char *column) { return q1.FieldByName(QLatin1String(column)).AsString(); };
        sOrvDBConnector = text("LocDBConnector");
        sOrvHost = text("LocDBHost");
        sOrvDBase = text("LocDBDBase");
        sOrvUser = text("LocDBUser");
        sOrvPswd = text("LocDBPswd");
        sHQDBConnector = text("RemDBConnector");
        sHQHost = text("RemDBHost");
        sHQDBase = text("RemDBDBase");
        sHQUser = text("RemDBUser");
        sHQPswd = text("RemDBPswd");
        // sInterval is in seconds. btnStartClick multiplies it by 1000, so 30 gives a 30000 ms
        // timer, and 0 leaves the timer off.
        sInterval = q1.FieldByName(QStringLiteral("RunInterval0")).AsInteger();
    } catch (const EOrvError &e) {
        platform::ShowErrorDialog(QStringLiteral("SQL Error on Table: vsServices :-\r") + e.Message());
        q1.Close();
        return false;
    }
    q1.Close();

    TDBQuery &q2 = cData->vcQuery2;
    try {
        q2.Close();
        q2.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
        q2.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
        q2.SQL.clear();
        // The store's settings row is found by the store database name read from the service row
        // just above.
        q2.SQL << QStringLiteral("SELECT RECID FROM vcSettings WITH (NOLOCK) ")
               << QStringLiteral(" WHERE DBDBase = ") + sg_QuotedStr(sOrvDBase);
        q2.Open();
        if (q2.Eof()) {
            platform::ShowErrorDialog(
                QStringLiteral("[MAIN000-GetServiceSettings] HQ Remote Settings NOT FOUND Common vcSettngs"));
            return false;
        }
        sOrvDBRecID = q2.FieldByName(QStringLiteral("RecID")).AsInteger();
    } catch (const EOrvError &e) {
        platform::ShowErrorDialog(QStringLiteral("[MAIN000-GetServiceSettings] SQL Error on Table: vcSettings :-\r") +
                                  e.Message());
        return false;
    }
    return true;
}

void TfrmMAIN000::FormClose() {
    platform::ProcessMessages();
    // The checks let the window close even when a data module was never created.
    if (gData)
        gData->CloseDB_ORV();
    if (cData)
        cData->CloseDB_Common();
}

void TfrmMAIN000::FormResize() { update(); }

void TfrmMAIN000::ArmTimer() {
    // A timer with an interval of 0 never fires.
    if (MainTimer->interval() > 0)
        MainTimer->start();
}

void TfrmMAIN000::btnStartClick() {
    AddLogLine(QStringLiteral("Starting Server...."));
    btnStart->hide();
    btnClose->hide();
    btnStop->show();
    sRunning = true;
    // The timer is stopped before its interval changes and is started again only through ArmTimer.
    MainTimer->stop();
    MainTimer->setInterval(sInterval * 1000);
    ArmTimer();
}

void TfrmMAIN000::btnStopClick() {
    AddLogLine(QStringLiteral("Stopping Server...."));
    // Clearing sRunning also stops a cycle that is already running from re-arming the timer. The
    // ProcessMessages calls in MainTimerTimer let this handler run in the middle of a cycle.
    sRunning = false;
    MainTimer->stop();
    platform::ProcessMessages();
    btnStart->show();
    btnClose->show();
    btnStop->hide();
    AddLogLine(QStringLiteral("Server Stopped"));
}

void TfrmMAIN000::btnCloseClick() { close(); }

void TfrmMAIN000::MainTimerTimer() {
    // The timer stays stopped while a cycle runs, so a long upload cannot be entered again from a
    // tick during its ProcessMessages calls.
    MainTimer->stop();
    platform::ProcessMessages();
    AddLogLine(QStringLiteral("Re-Connecting to Store Database"));
    // The immediately called lambda lets a failed connection skip the rest with return, while the
    // disconnects after it still run.
    [&] {
        if (!gData->ConnectDB_ORV(sOrvDBConnector, sOrvHost, sOrvDBase, sOrvUser, sOrvPswd, QStringLiteral("N"))) {
            AddLogLine(LastError);
            return;
        }
        AddLogLine(QStringLiteral("Re-Connecting to Store Database. Connected."));
        AddLogLine(QStringLiteral("Connecting to Head Office DB:....."));
        AddLogLine(QStringLiteral(" Host : ") + sHQHost);
        AddLogLine(QStringLiteral(" Database : ") + sHQDBase);
        AddLogLine(QStringLiteral(" "));
        if (!gData->ConnectDB_Remote(sHQDBConnector, sHQHost, sHQDBase, sHQUser, sHQPswd, QStringLiteral("N"))) {
            AddLogLine(LastError);
            return;
        }
        RemoteHost = sHQHost;
        RemoteDBase = sHQDBase;
        AddLogLine(QStringLiteral("CONNECTED TO : ") + sHQDBase);
        AddLogLine(QStringLiteral(" "));
        // The period is taken afresh from today's date each cycle, and sld_GetPeriod leaves the
        // period bounds in RetStr1 and RetStr2.
        CurrentAP = sld_GetPeriod(sg_GetDate(0));
        CurrentAPFrom = RetStr1;
        CurrentAPTo = RetStr2;
        // hsc_ReadSvrTrig catches database and standard errors itself, so after a failed batch the
        // disconnects below still run.
        hsc_ReadSvrTrig();
    }();
    gData->CloseDB_ORV();
    gData->CloseDB_Remote();
    // Stop pressed while the cycle ran keeps the server stopped.
    if (sRunning)
        ArmTimer();
    platform::ProcessMessages();
}

void TfrmMAIN000::StatusBar1DrawPanel(TStatusBar &StatusBar, int Panel, QPainter &Canvas,
                                      const QRect &Rect) {
    sg_DrawStatusPanel(StatusBar, Panel, Canvas, Rect);
}

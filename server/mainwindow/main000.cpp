#include "server/mainwindow/main000.h"

#include "foundation/data/datamodules.h"
#include "foundation/services/runlog.h"
#include "foundation/services/statuspanels.h"
#include "platform/application.h"
#include "platform/statusbar.h"

#include <QCloseEvent>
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

QFont PixelFont(const QString &family, int pixelSize, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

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
    StatusBar1->AddPanel(QStringLiteral("Interval : 999 seconds"), 180, Qt::AlignCenter, TStatusPanelStyle::Text);
    StatusBar1->AddPanel(QStringLiteral("Version : 9.9.99"), 120, Qt::AlignCenter);
    StatusBar1->OnDrawPanel = [this](TStatusBar &bar, int index, QPainter &canvas, QRect rect) {
        platform::RunEventHandler([&] { StatusBar1DrawPanel(bar, index, canvas, rect); });
    };

    AdvPanel1 = new QFrame(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setFixedHeight(36);
    btnStart = GlowButton(AdvPanel1, "btnStart", QStringLiteral(" &Start Server"), 6);
    btnStop = GlowButton(AdvPanel1, "btnStop", QStringLiteral(" &Stop Server"), 111);
    btnStop->setVisible(false);
    btnClose = GlowButton(AdvPanel1, "btnClose", QStringLiteral("  &Close "), 258);

    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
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
    auto *labels = new QVBoxLayout(AdvPanel2);
    labels->setContentsMargins(4, 2, 4, 2);
    labels->addWidget(lblCompany, 0, Qt::AlignTop);
    labels->addStretch();
    labels->addWidget(lblBranch, 0, Qt::AlignBottom);

    MainTimer = new QTimer(this);
    MainTimer->setObjectName(QStringLiteral("MainTimer"));
    MainTimer->setInterval(5000);

    // Top to bottom: company panel, log, buttons, status bar.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvPanel2);
    layout->addWidget(memNotes, 1);
    layout->addWidget(AdvPanel1);
    layout->addWidget(StatusBar1);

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
    if (!sData)
        return;
    btnStart->setIcon(sData->MainImage(81));
    btnStop->setIcon(sData->MainImage(84));
    btnClose->setIcon(sData->MainImage(71));
}

void TfrmMAIN000::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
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
    platform::RunEventHandler([this] { FormResize(); });
}

void TfrmMAIN000::FormShow() {}

void TfrmMAIN000::FormClose() {}

void TfrmMAIN000::FormResize() { update(); }

void TfrmMAIN000::btnStartClick() {}

void TfrmMAIN000::btnStopClick() {}

void TfrmMAIN000::btnCloseClick() { close(); }

void TfrmMAIN000::MainTimerTimer() {}

void TfrmMAIN000::StatusBar1DrawPanel(TStatusBar &StatusBar, int Panel, QPainter &Canvas,
                                      const QRect &Rect) {
    sg_DrawStatusPanel(StatusBar, Panel, Canvas, Rect);
}

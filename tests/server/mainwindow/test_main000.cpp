// The main window: its components as the form description gives them, the
// wiring of its handlers, and the default error box around each handler.
#include "foundation/data/datamodules.h"
#include "platform/errors.h"
#include "platform/statusbar.h"
#include "server/mainwindow/main000.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include "testenv.h"

namespace {

using testenv::WaitFor;

// Answers every modal message box that opens while it lives: notes its text
// and presses its first button.
class ModalAnswerer {
public:
    // Polls every 20 ms from the GUI thread, so the tick also runs inside the nested event loop of
    // a box's exec(). Each tick looks only at the active modal widget, ignores anything that is
    // not a QMessageBox, and answers at most one box.
    ModalAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box that is still being built has no buttons yet; the tick skips it and the next
            // tick tries again.
            if (!box || box->buttons().isEmpty())
                return;
            // The text is taken before the click, because clicking the first button ends the box's
            // modal loop.
            texts << box->text();
            box->buttons().first()->click();
        });
        timer_.start(20);
    }
    // Texts of the answered boxes in the order they were answered; tests wait until this list is
    // non-empty.
    QStringList texts;

private:
    // Held as a member, so polling stops when the answerer goes out of scope at the end of each
    // case.
    QTimer timer_;
};

// The window with its handlers counted; the handler named in failIn raises.
// The window's frame alone: its start-up is tested apart, with databases.
class FrameOnly : public TfrmMAIN000 {
public:
    // An empty FormShow means showing this window never starts the database start-up, so the
    // layout tests need no databases.
    void FormShow() override {}
};

// Every override goes through Hit, so calls counts each run of a handler. FormResize and
// btnCloseClick also call the base handler, so layout and closing still happen.
class ProbeWindow : public TfrmMAIN000 {
public:
    QString failIn;
    QMap<QString, int> calls;
    // Set by FormShow to the visibility at that moment; true shows FormShow ran after the window
    // appeared, not during show().
    bool visibleInFormShow = false;

    void FormShow() override {
        visibleInFormShow = isVisible();
        Hit(QStringLiteral("FormShow"));
    }
    void FormClose() override { Hit(QStringLiteral("FormClose")); }
    void FormResize() override {
        Hit(QStringLiteral("FormResize"));
        TfrmMAIN000::FormResize();
    }
    void btnStartClick() override { Hit(QStringLiteral("btnStartClick")); }
    void btnStopClick() override { Hit(QStringLiteral("btnStopClick")); }
    void btnCloseClick() override {
        Hit(QStringLiteral("btnCloseClick"));
        TfrmMAIN000::btnCloseClick();
    }
    void MainTimerTimer() override {
        // Stopping first, before Hit can throw, keeps one timeout to exactly one call even when
        // the handler fails.
        MainTimer->stop();
        Hit(QStringLiteral("MainTimerTimer"));
    }

private:
    // The count goes up before the throw, so a failing handler still counts 1. The raised text
    // "Failure in <name>" is what the error-box test expects to see.
    void Hit(const QString &name) {
        ++calls[name];
        if (name == failIn)
            throw EOrvError(QStringLiteral("Failure in ") + name);
    }
};

// Waits for exposure, then for the first FormShow, which the window runs later from the message
// loop. A failed ASSERT here returns only from this helper.
void ShowAndStart(ProbeWindow &w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(WaitFor([&] { return w.calls.value("FormShow") == 1; }));
}

} // namespace

// Each component is looked up by object name, and its class is checked with QObject::inherits
// against the meta-object class name in the table.
TEST(MainWindow, HasTheComponentsOfTheFormDescription) {
    FrameOnly w;
    const struct {
        const char *name;
        const char *kind;
    } cases[] = {
        {"StatusBar1", "TStatusBar"}, {"AdvPanel1", "QFrame"},       {"btnStart", "QPushButton"},
        {"btnStop", "QPushButton"},   {"btnClose", "QPushButton"},   {"memNotes", "QPlainTextEdit"},
        {"AdvPanel2", "QFrame"},      {"lblCompany", "QLabel"},      {"lblBranch", "QLabel"},
        {"MainTimer", "QTimer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QObject *component = w.findChild<QObject *>(QLatin1String(c.name));
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(component->inherits(c.kind));
    }
    // The buttons sit on the bottom panel (AdvPanel1) and the labels on the top panel (AdvPanel2).
    EXPECT_EQ(w.findChild<QObject *>("btnStart")->parent(), w.AdvPanel1);
    EXPECT_EQ(w.findChild<QObject *>("btnClose")->parent(), w.AdvPanel1);
    EXPECT_EQ(w.findChild<QObject *>("lblBranch")->parent(), w.AdvPanel2);
}

TEST(MainWindow, CaptionsAndFonts) {
    FrameOnly w;
    EXPECT_EQ(w.windowTitle(), "Tessaro Head-Office Upload Server");
    EXPECT_EQ(w.font().family(), "Tahoma");
    EXPECT_EQ(w.font().pixelSize(), 11);

    // The window uses 11-pixel Tahoma. The labels differ with 13-pixel bold, and the log uses
    // Arial Narrow and starts empty.
    const struct {
        QWidget *widget;
        QString text;
        QString family;
        int pixelSize;
        bool bold;
    } cases[] = {
        {w.btnStart, " &Start Server", "Tahoma", 11, false},
        {w.btnStop, " &Stop Server", "Tahoma", 11, false},
        {w.btnClose, "  &Close ", "Tahoma", 11, false},
        {w.lblCompany, "Company:", "Tahoma", 13, true},
        {w.lblBranch, "Branch:", "Tahoma", 13, true},
        {w.memNotes, "", "Arial Narrow", 11, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        QString text;
        // Picks the text getter by widget class. The last branch serves the log, the only entry in
        // the table that is neither button nor label.
        if (auto *button = qobject_cast<QPushButton *>(c.widget))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(c.widget))
            text = label->text();
        else
            text = qobject_cast<QPlainTextEdit *>(c.widget)->toPlainText();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(c.widget->font().family(), c.family);
        EXPECT_EQ(c.widget->font().pixelSize(), c.pixelSize);
        EXPECT_EQ(c.widget->font().bold(), c.bold);
    }
}

TEST(MainWindow, LaysOutPanelsLogButtonsAndStatusBar) {
    FrameOnly w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The stack adds up to 311: the top panel is 53 high at y 0 and the status bar is 21 high at y
    // 290. The button panel is 36 high at y 254, and the log fills 311 − 53 − 36 − 21 = 201 pixels
    // between them.
    EXPECT_EQ(w.size(), QSize(384, 311));

    // Top to bottom: company panel, log, button panel, status bar.
    EXPECT_EQ(w.AdvPanel2->geometry(), QRect(0, 0, 384, 53));
    EXPECT_EQ(w.memNotes->geometry(), QRect(0, 53, 384, 311 - 53 - 36 - 21));
    EXPECT_EQ(w.AdvPanel1->geometry(), QRect(0, 311 - 21 - 36, 384, 36));
    EXPECT_EQ(w.StatusBar1->geometry(), QRect(0, 311 - 21, 384, 21));

    const struct {
        QPushButton *button;
        int left;
        bool visible;
    } buttons[] = {{w.btnStart, 6, true}, {w.btnStop, 111, false}, {w.btnClose, 258, true}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button->objectName().toStdString());
        EXPECT_EQ(b.button->x(), b.left);
        EXPECT_EQ(b.button->size(), QSize(100, 22));
        EXPECT_EQ(b.button->isVisible(), b.visible);
    }

    // Company sits near the top of the 53-pixel panel, Branch reaches to within 5 pixels of its
    // bottom, and the two do not overlap.
    EXPECT_LE(w.lblCompany->geometry().top(), 4);
    EXPECT_GE(w.lblBranch->geometry().bottom(), 53 - 5);
    EXPECT_LT(w.lblCompany->geometry().bottom(), w.lblBranch->geometry().top());
}

TEST(MainWindow, StatusPanels) {
    FrameOnly w;
    // Exactly three panels. Only the first uses the dark appearance, and all are centred without
    // buttons or owner drawing.
    ASSERT_EQ(w.StatusBar1->PanelCount(), 3);
    const struct {
        QString text;
        int width;
        TStatusPanelAppearance appearance;
    } cases[] = {
        {"MAIN000", 70, TStatusPanelAppearance::Dark},
        {"Interval : 999 seconds", 180, TStatusPanelAppearance::Plain},
        {"Version : 9.9.99", 120, TStatusPanelAppearance::Plain},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TStatusPanel &panel = w.StatusBar1->Panel(i);
        EXPECT_EQ(panel.Text, cases[i].text);
        EXPECT_EQ(panel.Width, cases[i].width);
        EXPECT_EQ(panel.Alignment, Qt::AlignCenter);
        EXPECT_EQ(panel.Appearance, cases[i].appearance);
        EXPECT_FALSE(panel.Button);
        EXPECT_NE(panel.Style, TStatusPanelStyle::OwnerDraw);
    }
    // The middle panel, which shows the interval, is plain text; OnDrawPanel must still be set.
    EXPECT_EQ(w.StatusBar1->Panel(1).Style, TStatusPanelStyle::Text);
    EXPECT_TRUE(w.StatusBar1->OnDrawPanel);
}

TEST(MainWindow, TimerIsOffAndTheLogIsReadOnly) {
    FrameOnly w;
    EXPECT_FALSE(w.MainTimer->isActive());
    // The timer has a 5-second interval but does not run until the server is started.
    EXPECT_EQ(w.MainTimer->interval(), 5000);
    EXPECT_TRUE(w.memNotes->isReadOnly());
    EXPECT_EQ(w.memNotes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.memNotes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Typing into the log changes nothing.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.memNotes->setFocus();
    // Keys typed into the focused read-only log leave its text empty.
    QTest::keyClicks(w.memNotes, "typed");
    EXPECT_EQ(w.memNotes->toPlainText(), "");
}

TEST(MainWindow, ButtonImagesComeFromTheStyleModuleAtFirstShow) {
    // The window is built before the style module exists.
    ASSERT_EQ(sData, nullptr);
    FrameOnly w;
    TsData style;
    sData = &style;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const struct {
        QPushButton *button;
        int image;
    } cases[] = {{w.btnStart, 81}, {w.btnStop, 84}, {w.btnClose, 71}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.image);
        ASSERT_FALSE(c.button->icon().isNull());
        // The icons are compared by rendering both the button icon and the module image to 16×16
        // images.
        EXPECT_EQ(c.button->icon().pixmap(16, 16).toImage(),
                  style.MainImage(c.image).pixmap(16, 16).toImage());
    }
    // Resets the global so later tests again start without a style module.
    sData = nullptr;
}

TEST(MainWindow, ImagesOfButtonsAndStatusPanelsAreSixteenPixelPictures) {
    // The images are read from the resource paths ":/images/<index>.png", which constructing the
    // window makes available.
    FrameOnly w; // registers the program's images
    for (int index : {28, 29, 49, 50, 71, 72, 81, 84, 101}) {
        SCOPED_TRACE(index);
        const QImage image(QStringLiteral(":/images/%1.png").arg(index));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_TRUE(image.hasAlphaChannel());
        // Transparent corners around a drawn picture.
        int drawn = 0;
        // Counts pixels with any alpha. More than 16 and fewer than all 256 means a real picture
        // with some transparent pixels.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 16);
        EXPECT_LT(drawn, 256);
    }
}

// The second show, after hide, must not run FormShow again; the 50 ms wait gives a late call time
// to show up.
TEST(MainWindow, FirstShowRunsFormShowOnceFromTheMessageLoop) {
    ProbeWindow w;
    ShowAndStart(w);
    EXPECT_TRUE(w.visibleInFormShow);

    w.hide();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);
    EXPECT_EQ(w.calls.value("FormShow"), 1);
}

// Both ways run FormClose once and hide the window, but only the button route runs btnCloseClick.
TEST(MainWindow, CloseButtonAndCloseBoxCloseTheWindow) {
    const struct {
        const char *name;
        std::function<void(ProbeWindow &)> close;
        int closeClicks;
    } cases[] = {
        {"Close button", [](ProbeWindow &w) { QTest::mouseClick(w.btnClose, Qt::LeftButton); }, 1},
        {"close box", [](ProbeWindow &w) { w.close(); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWindow w;
        ShowAndStart(w);
        c.close(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.calls.value("btnCloseClick"), c.closeClicks);
        EXPECT_EQ(w.calls.value("FormClose"), 1);
    }
}

// One case per handler: it raises, the window's default error box shows the exception text once,
// and the answerer dismisses it. The window stays up and still answers Start afterwards.
TEST(MainWindow, AnErrorInAHandlerIsShownInAModalBoxAndTheWindowStaysOpen) {
    const struct {
        QString handler;
        std::function<void(ProbeWindow &)> trigger;
    } cases[] = {
        {"FormShow", [](ProbeWindow &w) { w.show(); }},
        {"btnStartClick", [](ProbeWindow &w) { QTest::mouseClick(w.btnStart, Qt::LeftButton); }},
        {"btnStopClick",
         [](ProbeWindow &w) {
             // Stop starts hidden (see the layout test), so it is shown before the click.
             w.btnStop->show();
             QTest::mouseClick(w.btnStop, Qt::LeftButton);
         }},
        {"MainTimerTimer",
         [](ProbeWindow &w) {
             // A 10 ms interval makes the timeout come quickly; the probe's handler stops the
             // timer itself.
             w.MainTimer->setInterval(10);
             w.MainTimer->start();
         }},
        {"FormResize", [](ProbeWindow &w) { w.resize(400, 330); }},
        {"FormClose", [](ProbeWindow &w) { w.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler.toStdString());
        ModalAnswerer answerer;
        ProbeWindow w;
        // For FormShow the trigger is the first show itself. Every other case starts the window
        // first and clears the counts, so they count only the triggered call.
        if (c.handler != "FormShow") {
            ShowAndStart(w);
            w.calls.clear();
        }
        w.failIn = c.handler;
        c.trigger(w);
        ASSERT_TRUE(WaitFor([&] { return !answerer.texts.isEmpty(); }));
        EXPECT_EQ(answerer.texts, QStringList{"Failure in " + c.handler});
        EXPECT_EQ(w.calls.value(c.handler), 1);
        EXPECT_TRUE(w.isVisible());

        // The window goes on answering its buttons.
        w.failIn.clear();
        QTest::mouseClick(w.btnStart, Qt::LeftButton);
        // In the btnStartClick case, the failing click and this one make 2.
        EXPECT_EQ(w.calls.value("btnStartClick"), c.handler == "btnStartClick" ? 2 : 1);
    }
}

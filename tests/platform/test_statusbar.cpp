// The status bar: panels laid out by width, owner-drawn panels handed to
// OnDrawPanel, and repaints when a panel's style or text changes.
#include "platform/statusbar.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>
#include "testenv.h"

namespace {

// One OnDrawPanel call: the panel index and the rectangle the bar passed for it.
struct DrawCall {
    int index;
    QRect rect;
};

// A bar of four panels: Text, OwnerDraw, HTMLText, OwnerDraw. Its owner-draw
// handler notes each call and fills the panel red.
class Bar : public TStatusBar {
public:
    // The handler appends here in call order, and each repaint adds the same index again.
    QList<DrawCall> calls;

    Bar() {
        const TStatusPanelStyle styles[] = {TStatusPanelStyle::Text, TStatusPanelStyle::OwnerDraw,
                                            TStatusPanelStyle::HTMLText,
                                            TStatusPanelStyle::OwnerDraw};
        const int widths[] = {70, 180, 120, 60};
        for (int i = 0; i < 4; ++i) {
            TStatusPanel panel;
            panel.Text = QStringLiteral("Panel %1").arg(i);
            panel.Width = widths[i];
            panel.Style = styles[i];
            AddPanel(panel);
        }
        // The hint is the sum of the four widths, 70 + 180 + 120 + 60 = 430, by a height of 21, as
        // the first test checks.
        resize(sizeHint());
        // The handler checks that the bar passes itself, records the call, and fills the panel
        // red, so the pixel checks can see what it drew and where.
        OnDrawPanel = [this](TStatusBar &bar, int index, QPainter &canvas, QRect rect) {
            EXPECT_EQ(&bar, this);
            calls.append({index, rect});
            canvas.fillRect(rect, Qt::red);
        };
    }

    // Distinct panel indexes in the order they were first drawn; calls for 1, 3, 1, 3 give {1, 3}.
    QList<int> Drawn() const {
        QList<int> indexes;
        for (const DrawCall &call : calls)
            if (!indexes.contains(call.index))
                indexes.append(call.index);
        return indexes;
    }
};

using testenv::WaitFor;

} // namespace

// Each panel's rectangle lies inside its slot, which starts at the running sum of earlier widths
// (0, 70, 250, 370). It may be inset by under 4 pixels across and under 5 down, and it stays
// within the 21-pixel height.
TEST(StatusBar, PanelsLieSideBySideByTheirWidths) {
    Bar bar;
    EXPECT_EQ(bar.sizeHint(), QSize(430, 21));
    int left = 0;
    for (int i = 0; i < bar.PanelCount(); ++i) {
        SCOPED_TRACE(i);
        const QRect rect = bar.PanelRect(i);
        EXPECT_GE(rect.left(), left);
        EXPECT_LT(rect.right(), left + bar.Panel(i).Width);
        EXPECT_GT(rect.width(), bar.Panel(i).Width - 4);
        EXPECT_GT(rect.height(), 21 - 5);
        EXPECT_LE(rect.bottom(), 20);
        left += bar.Panel(i).Width;
    }
}

TEST(StatusBar, OnlyOwnerDrawnPanelsAreHandedToOnDrawPanel) {
    Bar bar;
    // grab renders the widget off screen; that paint is what produces the OnDrawPanel calls
    // checked next.
    const QImage image = bar.grab().toImage();

    ASSERT_EQ(bar.Drawn(), (QList<int>{1, 3}));
    for (const DrawCall &call : bar.calls)
        EXPECT_EQ(call.rect, bar.PanelRect(call.index));

    // What the handler painted is what the bar shows, and only there.
    const qreal dpr = image.devicePixelRatio();
    auto colourAt = [&](int panel) {
        const QPoint centre = bar.PanelRect(panel).center();
        return image.pixelColor(int(centre.x() * dpr), int(centre.y() * dpr));
    };
    EXPECT_EQ(colourAt(1), QColor(Qt::red));
    EXPECT_EQ(colourAt(3), QColor(Qt::red));
    EXPECT_NE(colourAt(0), QColor(Qt::red));
    EXPECT_NE(colourAt(2), QColor(Qt::red));
}

TEST(StatusBar, ChangingAPanelsStyleOrTextRepaintsIt) {
    Bar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Waits for the first paint, then pauses, so the call list cleared for each case sees only
    // repaints caused by that case's change.
    ASSERT_TRUE(WaitFor([&] { return !bar.calls.isEmpty(); }));
    QTest::qWait(50);

    // The cases run in order on panel 0, each starting from the style the one before left: Text
    // made owner-drawn, then a new text while owner-drawn, then HTML text.
    const struct {
        const char *change;
        std::function<void()> apply;
        bool drawnByHandler;
    } cases[] = {
        {"Text panel made owner-drawn", [&] { bar.SetPanelStyle(0, TStatusPanelStyle::OwnerDraw); }, true},
        {"owner-drawn panel gets a new text", [&] { bar.SetPanelText(0, "Changed"); }, true},
        {"owner-drawn panel made HTML text", [&] { bar.SetPanelStyle(0, TStatusPanelStyle::HTMLText); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        bar.calls.clear();
        c.apply();
        if (c.drawnByHandler) {
            EXPECT_TRUE(WaitFor([&] { return bar.Drawn().contains(0); }));
        } else {
            // When the handler must not run there is nothing to wait for, so a fixed pause gives a
            // repaint time to happen before checking that it neither called the handler nor left
            // red in the panel.
            QTest::qWait(100);
            EXPECT_FALSE(bar.Drawn().contains(0));
            EXPECT_NE(bar.grab().toImage().pixelColor(bar.PanelRect(0).center()), QColor(Qt::red));
        }
    }
    // SetPanelText stored the new text, and the later style change left it in place.
    EXPECT_EQ(bar.Panel(0).Text, "Changed");
}

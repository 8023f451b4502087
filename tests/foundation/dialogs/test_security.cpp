// The security-access box and the centring of dialogs on the screen.
#include "foundation/services/errorbox.h"
#include "modal.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using orvtest::ClickButton;
using orvtest::Inspect;
using orvtest::ModalAnswerer;
using orvtest::PressKey;

// Each case is the room left on the screen, halved with truncation, plus ten pixels per positive
// offset. (1024-527)/2 = 497/2 = 248, and offset 3 adds 30 to give 278. Offset 0 and offset -2
// both stay at 248. 470/2 = 235, 498/2 = 249, and 280/2 + 10 = 150. (500-527)/2 = -27/2 truncates
// towards zero to -13, and offset 2 then gives -13 + 20 = 7.
TEST(Centring, HalfTheRoomLeftTruncatedPlusTenPixelsPerPositiveOffset) {
    struct Case {
        int screen, form, offset, expected;
    };
    const Case cases[] = {
        {1024, 527, 3, 278},  {1024, 527, 0, 248}, {1024, 527, -2, 248}, {768, 298, 0, 235},
        {1025, 527, 0, 249},  {600, 320, 1, 150},  {500, 527, 0, -13},   // truncated towards zero
        {500, 527, 2, 7},
    };
    // The streamed inputs name the failing case, since the loop alone would not.
    for (const Case &c : cases)
        EXPECT_EQ(sg_CentreCoord(c.screen, c.form, c.offset), c.expected)
            << c.screen << " " << c.form << " " << c.offset;
}

// Shows the real box once for each offset and checks its texts, its fixed size and where its frame
// lands on the primary screen.
TEST(SecurityAccess, ShowsTheCodesAndIsPlacedByTheOffsetOnTheLeftOnly) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (int offset : {3, 0, -2}) {
        SCOPED_TRACE(offset);
        ModalAnswerer ans{ClickButton("Close")};
        sg_ShowSecurityAccess(QStringLiteral("100411"), QStringLiteral("orvHQServer"),
                              QStringLiteral("acc_CheckAccess"), offset);
        ASSERT_TRUE(ans.Finish());
        const auto &box = ans[0];
        EXPECT_EQ(box.className, "TfrmCMN008");
        EXPECT_EQ(box.title, "Security Access");
        EXPECT_EQ(box.Field("lblHeading"), "Contact the System Administrator for Access Rights");
        EXPECT_EQ(box.Field("lblErrorNo"), "100411");
        EXPECT_EQ(box.Field("lblPrgName"), "orvHQServer");
        EXPECT_EQ(box.Field("lblRoutine"), "acc_CheckAccess");
        EXPECT_EQ(box.size, QSize(527, 298));
        // The same rule as sg_CentreCoord, worked out from the box's own frame width, so a
        // positive offset shifts the box right by ten pixels per step and zero or negative offsets
        // leave it centred.
        EXPECT_EQ(box.frame.left(), (screen.width() - box.frame.width()) / 2 + (offset > 0 ? offset * 10 : 0));
        // The top is always centred: the offset never moves the box vertically.
        EXPECT_EQ(box.frame.top(), (screen.height() - box.frame.height()) / 2);
    }
}

// Return and Enter are separate keys, and each one alone must close the box, with exactly one box
// seen per press.
TEST(SecurityAccess, ReturnAndEnterClose) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        ModalAnswerer ans{PressKey(key)};
        sg_ShowSecurityAccess(QStringLiteral("100412"), QStringLiteral("p"), QString(), 0);
        EXPECT_TRUE(ans.Finish());
        EXPECT_EQ(ans.Count(), 1);
    }
}

TEST(SecurityAccess, BoxIsDestroyedOnceBeforeTheCallReturns) {
    int destroyed = 0;
    // The destroyed signal is hooked while the box is still open, before Close is clicked, so the
    // counter sees the box's own destruction.
    ModalAnswerer ans{Inspect(
        [&](QWidget *w) { QObject::connect(w, &QObject::destroyed, qApp, [&destroyed] { ++destroyed; }); },
        ClickButton("Close"))};
    sg_ShowSecurityAccess(QStringLiteral("100413"), QStringLiteral("p"), QStringLiteral("r"), 0);
    EXPECT_TRUE(ans.Finish());
    EXPECT_EQ(destroyed, 1);
    // Flushing pending deferred deletions and events would raise the count again if a second
    // deletion of the box were still queued; the count must stay at one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed, 1);
}

} // namespace

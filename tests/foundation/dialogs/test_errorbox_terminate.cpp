// The terminate button of the error box. A terminate request ends every
// event loop of the process for good, so these cases run in a program of
// their own, in this order.
#include "foundation/services/errorbox.h"
#include "foundation/state/globals.h"
#include "modal.h"
#include "platform/application.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using orvtest::ClickChild;
using orvtest::ModalAnswerer;

TEST(ErrorBoxTerminate, TerminateClosesTheBoxAndTheInterruptedCodeRunsOn) {
    ASSERT_FALSE(platform::TerminateRequested());
    LastError = QStringLiteral("before");
    bool ranOn = false;
    {
        ModalAnswerer ans{ClickChild("btnAppTerminate")};
        sg_ShowError(QStringLiteral("999999"), QStringLiteral("cycle error"), QStringLiteral("p"),
                     QStringLiteral("r"));
        ranOn = true;
        EXPECT_TRUE(ans.Finish());
        EXPECT_EQ(ans.Count(), 1);
    }
    EXPECT_TRUE(ranOn);
    EXPECT_TRUE(platform::TerminateRequested());
    EXPECT_EQ(LastError, "");   // the box ran its own steps to the end

    // A later box of the same interrupted code holds nothing up.
    ModalAnswerer none({}, std::chrono::seconds(60));
    QElapsedTimer t;
    t.start();
    sg_ShowError(QStringLiteral("999999"), QStringLiteral("after the request"), QStringLiteral("p"),
                 QString());
    EXPECT_LT(t.elapsed(), 1000);
    none.Finish();
}

} // namespace

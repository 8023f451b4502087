// The modal-dialog answerer that every dialog test relies on: it must answer
// what comes up, in order, and fail (never hang) on what it cannot answer.
#include "tests/support/modal.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace orvtest;

namespace {

// exec blocks until the box closes and returns the standard button that closed it. The tests
// compare this value with what the answerer clicked.
int ShowBox(const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QMessageBox box(QMessageBox::Critical, title, text, buttons);
    return box.exec();
}

// A dialog whose "Ask" button asks a question in a box of its own.
class AskingDialog : public QDialog {
public:
    // The label's object name "lblText" is what findChild and Field look up in the test below.
    AskingDialog() {
        setWindowTitle(QStringLiteral("Outer"));
        auto *l = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("outer text"), this);
        label->setObjectName(QStringLiteral("lblText"));
        l->addWidget(label);
        // The test clicks this button as "Ask", without the mnemonic ampersand.
        auto *ask = new QPushButton(QStringLiteral("&Ask"), this);
        l->addWidget(ask);
        auto *done = new QPushButton(QStringLiteral("Done"), this);
        l->addWidget(done);
        connect(ask, &QPushButton::clicked, this, [this] {
            answer = ShowBox(QStringLiteral("Inner"), QStringLiteral("Sure?"),
                             QMessageBox::Yes | QMessageBox::No);
        });
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
    }
    // Stays -1 until the inner box has been answered.
    int answer = -1;
};

} // namespace

TEST(ModalAnswerer, AnswersBoxesInOrderAndRecordsThem) {
    // Answers are used in the order given, and each shown box is recorded with its class, title
    // and text.
    ModalAnswerer ans{ClickButton("OK"), ClickButton("No")};
    EXPECT_EQ(ShowBox("First", "one"), QMessageBox::Ok);
    EXPECT_EQ(ShowBox("Second", "two", QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
    EXPECT_TRUE(ans.Finish());
    ASSERT_EQ(ans.Count(), 2);
    EXPECT_EQ(ans[0].className, "QMessageBox");
    EXPECT_EQ(ans[0].title, "First");
    EXPECT_EQ(ans[0].text, "one");
    EXPECT_EQ(ans[1].title, "Second");
    EXPECT_EQ(ans[1].text, "two");
}

// The inner box opens while the outer dialog is still modal. After the box closes, the third
// answer goes to the outer dialog again, which is why the records run Outer, Inner, Outer.
TEST(ModalAnswerer, AnswersABoxOpenedFromADialogThenTheDialog) {
    AskingDialog dlg;
    ModalAnswerer ans;
    // The second argument reads the dialog while it is open, and its result becomes the record's
    // text.
    ans.Then(ClickButton("Ask"), [](QWidget *w) {
           return w->findChild<QLabel *>("lblText")->text();
       })
        .Then(ClickButton("Yes"))
        .Then(ClickButton("Done"));
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.answer, QMessageBox::Yes);
    EXPECT_TRUE(ans.Finish());
    ASSERT_EQ(ans.Count(), 3);
    EXPECT_EQ(ans[0].title, "Outer");
    EXPECT_EQ(ans[0].text, "outer text");
    EXPECT_EQ(ans[0].Field("lblText"), "outer text");
    EXPECT_EQ(ans[1].title, "Inner");
    EXPECT_EQ(ans[2].title, "Outer");
}

TEST(ModalAnswerer, KeysGoToTheActiveModal) {
    // Escape closes a box that has a Cancel button with Cancel.
    ModalAnswerer ans{PressKey(Qt::Key_Escape)};
    EXPECT_EQ(ShowBox("Keys", "escape me", QMessageBox::Ok | QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_TRUE(ans.Finish());
}

// With no answers queued, the box is reported and still closed, so exec returns and result changes
// from -1.
TEST(ModalAnswerer, UnexpectedBoxFailsAndIsClosed) {
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer ans;
            result = ShowBox("Surprise", "nobody asked");
        },
        "unexpected modal QMessageBox \"Surprise\": nobody asked");
    EXPECT_NE(result, -1);
}

TEST(ModalAnswerer, StuckBoxFailsAfterTheTimeOutAndIsClosed) {
    int result = -1;
    // The answer does nothing, so after 100 ms the answerer reports the box and closes it itself.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer ans({}, std::chrono::milliseconds(100));
            ans.Then([](QWidget *) {});
            result = ShowBox("Stuck", "ignored");
        },
        "still open 100 ms after its answer");
    EXPECT_NE(result, -1);
}

TEST(ModalAnswerer, MissingButtonNamesTheButtonsThereAre) {
    // Only the start of the failure message is checked. The list of buttons present follows it.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer ans{ClickButton("Retry")};
            ShowBox("Buttons", "which?", QMessageBox::Ok | QMessageBox::Cancel);
            (void)0;
        },
        "no visible button \"Retry\"");
}

TEST(ModalAnswerer, AnswersNeverUsedFail) {
    // There is no Finish call, so the failure comes from the answerer leaving the block with one
    // answer unused.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer ans;
            ans.Then(ClickButton("OK")).Then(ClickButton("OK"));
            ShowBox("Only", "one box");
        },
        "1 modal dialog(s) expected but never shown (1 seen)");
}

#pragma once
// Answering modal dialogs from a test.
//
// A ModalAnswerer is made before the call that blocks in a modal dialog. It
// polls every 10 ms for QApplication::activeModalWidget(); each new modal it
// finds is recorded (class, title, text, size, the texts of its named
// children) and answered with the next queued action. Several dialogs in
// sequence, and a dialog opened over another, are answered in the order they
// come up.
//
// Safety: a modal that comes up with no answer left, one that is still open
// a time-out after its answer, or an answer that throws, fails the running
// test and the modal is closed (QDialog::done(Rejected), close() for other
// widgets), so a test never hangs. A modal that is still open when one it
// opened has closed is up again and takes the next answer. Answers never used fail the test when the
// answerer is finished or destroyed.
//
//     orvtest::ModalAnswerer ans{orvtest::ClickButton("Close")};
//     sg_ShowError("999999", "Boom", "Prog", "Routine");
//     ASSERT_EQ(ans.Count(), 1);
//     EXPECT_EQ(ans[0].Field("lblErrorNo"), "999999");
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <initializer_list>

class QWidget;

namespace orvtest {

// What a modal showed when it came up (before its answer ran).
struct TModalSeen {
    QString className;   // e.g. "QMessageBox", "TfrmCMN001"
    QString objectName;
    QString title;       // window title
    QString text;        // QMessageBox::text(), or what the answer's grab returned
    QSize size;          // client area
    QRect frame;         // outer frame on the screen
    // Text of every child with an object name: labels, buttons, line and text
    // edits (plain text). Children that are not visible are listed in hidden.
    QMap<QString, QString> fields;
    QSet<QString> hidden;

    QString Field(const QString &name) const { return fields.value(name); }
    bool Has(const QString &name) const { return fields.contains(name); }
    bool Shown(const QString &name) const { return fields.contains(name) && !hidden.contains(name); }
};

// An answer: runs on the modal once it is up.
using ModalAction = std::function<void(QWidget *modal)>;
// Optional text taken from the modal for TModalSeen::text.
using ModalGrab = std::function<QString(QWidget *modal)>;

// Ready-made answers.
ModalAction ClickButton(const QString &text);            // a visible button by its text ("&" ignored)
ModalAction ClickChild(const QString &objectName);       // a button by its object name
ModalAction PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
ModalAction Accept();                                    // QDialog::accept()
ModalAction Reject();                                    // QDialog::reject()
ModalAction Inspect(std::function<void(QWidget *)> look, ModalAction then);  // look, then answer
ModalAction Sequence(std::initializer_list<ModalAction> steps);

// Snapshot of a widget as TModalSeen records it (also handy on its own).
TModalSeen SnapshotModal(QWidget *modal);

class ModalAnswerer : public QObject {
public:
    // Starts polling at once with the given answers (may be empty: then any
    // modal that comes up fails the test).
    ModalAnswerer(std::initializer_list<ModalAction> answers = {},
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));
    ~ModalAnswerer() override;

    // Queues one more answer, optionally with a grab for the recorded text.
    ModalAnswerer &Then(ModalAction action, ModalGrab grab = {});

    // Stops polling; fails the test for answers that were never used.
    // Returns true when every answer was used and nothing failed.
    bool Finish();

    int Count() const { return static_cast<int>(seen_.size()); }
    const QList<TModalSeen> &Seen() const { return seen_; }
    // The i-th modal seen; an empty record (and a test failure) when there
    // were fewer.
    const TModalSeen &operator[](int i) const;
    int Pending() const { return static_cast<int>(queue_.size()); }
    const QStringList &Failures() const { return failures_; }

private:
    struct TAnswer {
        ModalAction action;
        ModalGrab grab;
    };
    struct TOpen {
        QPointer<QWidget> widget;
        qint64 answeredAt = 0;
        bool covered = false;   // another modal came up over it since its answer
    };
    void Poll();
    void Fail(const QString &why);
    void ForceClose(QWidget *w);

    QTimer timer_;
    std::chrono::milliseconds timeout_;
    QList<TAnswer> queue_;
    QList<TModalSeen> seen_;
    QList<TOpen> open_;      // answered, maybe not closed yet
    QStringList failures_;
    bool finished_ = false;
};

} // namespace orvtest

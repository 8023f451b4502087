/*
 * Answers Qt modal dialogs from a test by polling. A ModalAnswerer's 10 ms timer calls Poll, which
 * reads QApplication::activeModalWidget(), snapshots each modal not yet answered into seen_, and
 * pairs it with the next queued TAnswer. The answer runs from a zero-delay timer event. The modal
 * stays in open_ with its answer time until it closes, times out, or is covered by a modal of its
 * own. The free functions build ModalAction values that click, type, accept or reject, and throw
 * when they cannot; Poll turns that into a test failure and a forced close.
 */
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace orvtest {
namespace {

// Builds a one-line name for failure messages: class name, quoted title, and a message box's text
// after a colon.
QString Describe(QWidget *w) {
    const QString title = w->windowTitle();
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(w))
        text = box->text();
    return QStringLiteral("%1 \"%2\"%3")
        .arg(QString::fromLatin1(w->metaObject()->className()), title,
             text.isEmpty() ? QString() : QStringLiteral(": ") + text);
}

// For example, '&Save && E&xit' becomes 'Save & Exit'; the \x01 placeholder keeps the escaped
// ampersand from being removed with the accelerator marks.
QString PlainCaption(QString text) {
    // "&Close" and "Close" are the same caption; "&&" stands for "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QStringList ButtonCaptions(QWidget *modal) {
    QStringList names;
    for (auto *b : modal->findChildren<QAbstractButton *>())
        if (b->isVisible())
            names << QStringLiteral("\"%1\"").arg(PlainCaption(b->text()));
    return names;
}

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

} // namespace

// Records every descendant that has an object name. Children other than labels, buttons, line
// edits and the two text edits get empty text, and invisible ones also go into hidden.
TModalSeen SnapshotModal(QWidget *modal) {
    TModalSeen s;
    s.className = QString::fromLatin1(modal->metaObject()->className());
    s.objectName = modal->objectName();
    s.title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        s.text = box->text();
    s.size = modal->size();
    s.frame = modal->frameGeometry();
    for (QWidget *child : modal->findChildren<QWidget *>()) {
        const QString name = child->objectName();
        if (name.isEmpty())
            continue;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(child))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(child))
            text = b->text();
        else if (auto *e = qobject_cast<QLineEdit *>(child))
            text = e->text();
        else if (auto *t = qobject_cast<QTextEdit *>(child))
            text = t->toPlainText();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(child))
            text = p->toPlainText();
        s.fields.insert(name, text);
        if (!child->isVisible())
            s.hidden.insert(name);
    }
    return s;
}

// Clicks the first visible button whose caption, without '&' marks, matches. With none it throws,
// listing the visible captions, and Poll's handler fails the test and closes the modal.
ModalAction ClickButton(const QString &text) {
    return [text](QWidget *modal) {
        for (auto *b : modal->findChildren<QAbstractButton *>()) {
            if (b->isVisible() && PlainCaption(b->text()) == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        throw std::runtime_error(QStringLiteral("no visible button \"%1\" (buttons: %2)")
                                     .arg(text, ButtonCaptions(modal).join(QStringLiteral(", ")))
                                     .toStdString());
    };
}

ModalAction ClickChild(const QString &objectName) {
    return [objectName](QWidget *modal) {
        auto *b = modal->findChild<QAbstractButton *>(objectName);
        if (!b)
            throw std::runtime_error(
                QStringLiteral("no button named %1").arg(objectName).toStdString());
        if (!b->isVisible())
            throw std::runtime_error(
                QStringLiteral("button %1 is not visible").arg(objectName).toStdString());
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

// Waits up to 1000 ms for the modal to become active, then sends the key to its focused widget, or
// to the modal when focus lies in another window.
ModalAction PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return [key, modifiers](QWidget *modal) {
        // Keys go where an operator's keys go: the focused control of the
        // active window.
        if (QApplication::activeWindow() != modal) {
            modal->activateWindow();
            if (!QTest::qWaitForWindowActive(modal, 1000))
                throw std::runtime_error("the modal window did not become active");
        }
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != modal)
            target = modal;
        QTest::keyClick(target, key, modifiers);
    };
}

// Accept and Reject throw for a modal that is not a QDialog.
ModalAction Accept() {
    return [](QWidget *modal) {
        auto *d = qobject_cast<QDialog *>(modal);
        if (!d)
            throw std::runtime_error("the modal is not a dialog");
        d->accept();
    };
}

ModalAction Reject() {
    return [](QWidget *modal) {
        auto *d = qobject_cast<QDialog *>(modal);
        if (!d)
            throw std::runtime_error("the modal is not a dialog");
        d->reject();
    };
}

// The guard skips 'then' when 'look' has deleted the modal; an empty 'then' only looks.
ModalAction Inspect(std::function<void(QWidget *)> look, ModalAction then) {
    return [look = std::move(look), then = std::move(then)](QWidget *modal) {
        QPointer<QWidget> guard(modal);
        look(modal);
        if (guard && then)
            then(modal);
    };
}

// Each step runs only while the modal exists and is visible, so steps after one that closes it are
// dropped.
ModalAction Sequence(std::initializer_list<ModalAction> steps) {
    QList<ModalAction> list(steps.begin(), steps.end());
    return [list](QWidget *modal) {
        QPointer<QWidget> guard(modal);
        for (const auto &step : list) {
            if (!guard || !guard->isVisible())
                return;
            step(modal);
        }
    };
}

ModalAnswerer::ModalAnswerer(std::initializer_list<ModalAction> answers,
                             std::chrono::milliseconds timeout)
    : timeout_(timeout) {
    for (const auto &a : answers)
        queue_.append({a, {}});
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
}

ModalAnswerer::~ModalAnswerer() { Finish(); }

// Restarts polling if the timer stopped before Finish; after Finish, the timer stays off.
ModalAnswerer &ModalAnswerer::Then(ModalAction action, ModalGrab grab) {
    queue_.append({std::move(action), std::move(grab)});
    if (!finished_ && !timer_.isActive())
        timer_.start();
    return *this;
}

// Calling it again, as the destructor does, adds no new failure; the result reports whether any
// failure was ever recorded.
bool ModalAnswerer::Finish() {
    timer_.stop();
    if (!finished_ && !queue_.isEmpty())
        Fail(QStringLiteral("%1 modal dialog(s) expected but never shown (%2 seen)")
                 .arg(queue_.size())
                 .arg(seen_.size()));
    finished_ = true;
    queue_.clear();
    return failures_.isEmpty();
}

// An index out of range adds a non-fatal failure and returns a shared empty record, so Field calls
// on it still work.
const TModalSeen &ModalAnswerer::operator[](int i) const {
    static const TModalSeen none;
    if (i < 0 || i >= seen_.size()) {
        ADD_FAILURE() << "modal dialog #" << i << " asked for, " << seen_.size() << " seen";
        return none;
    }
    return seen_[i];
}

void ModalAnswerer::Fail(const QString &why) {
    failures_ << why;
    ADD_FAILURE() << why.toStdString();
}

// done(Rejected) ends the dialog's own exec loop; other widgets are closed.
void ModalAnswerer::ForceClose(QWidget *w) {
    if (auto *d = qobject_cast<QDialog *>(w))
        d->done(QDialog::Rejected);
    else
        w->close();
}

void ModalAnswerer::Poll() {
    const qint64 now = Now();

    // Forgets answered modals that were deleted or hidden since the last tick.
    for (int i = open_.size() - 1; i >= 0; --i)
        if (!open_[i].widget || !open_[i].widget->isVisible())
            open_.removeAt(i);

    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // A modal already answered is not answered twice. It either times out and is closed, or, if
    // covered, leaves open_ and is answered afresh below.
    for (int i = 0; i < open_.size(); ++i) {
        if (open_[i].widget != modal)
            continue;
        if (open_[i].covered) {
            // Back on top after a modal of its own: it is up again, for the
            // next answer.
            open_.removeAt(i);
            break;
        }
        // With the default 5 s, a modal still on top more than 5000 ms after its answer fails the
        // test and is closed.
        if (now - open_[i].answeredAt > timeout_.count()) {
            open_.removeAt(i);
            Fail(QStringLiteral("%1 still open %2 ms after its answer; closed")
                     .arg(Describe(modal))
                     .arg(timeout_.count()));
            ForceClose(modal);
        }
        return;
    }
    // For example, A's answer opens B, so A is marked covered. When B closes, A is active again,
    // covered, and takes the next answer.
    for (auto &o : open_)
        o.covered = true;

    TModalSeen seen = SnapshotModal(modal);
    // With no answer left, the modal is still recorded before it is closed.
    if (queue_.isEmpty()) {
        seen_.append(seen);
        Fail(QStringLiteral("unexpected modal %1; closed").arg(Describe(modal)));
        ForceClose(modal);
        return;
    }
    TAnswer answer = queue_.takeFirst();
    if (answer.grab)
        seen.text = answer.grab(modal);
    seen_.append(seen);
    open_.append({QPointer<QWidget>(modal), now});

    // The answer runs from its own event, so that a dialog it opens in turn
    // is still polled and answered.
    QPointer<QWidget> guard(modal);
    const QString what = Describe(modal);
    QTimer::singleShot(0, this, [this, guard, what, action = std::move(answer.action)] {
        // Skips the action if the modal closed or was deleted before this event ran.
        if (!guard || !guard->isVisible())
            return;
        try {
            action(guard);
        } catch (const std::exception &e) {
            Fail(QStringLiteral("answer to %1 failed: %2").arg(what, QString::fromUtf8(e.what())));
            if (guard)
                ForceClose(guard);
        }
    });
}

} // namespace orvtest

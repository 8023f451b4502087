/*
 * Blocks on a network reply in a local event loop, which ends when the reply finishes or a
 * single-shot timer fires. A reply that is still open when the timer fires is aborted.
 */
#include "sms/httpwait.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>

QString sg_AwaitReply(QNetworkReply *reply, int timeoutMs) {
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (timedOut && !reply->isFinished()) {
        // Disconnected before abort, because abort emits finished while the loop is about to be
        // destroyed.
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        return QStringLiteral("Read timed out after %1 ms.").arg(timeoutMs);
    }
    return QString();
}

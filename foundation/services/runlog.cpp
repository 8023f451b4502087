/*
 * Formats log lines with a level mark, a direction mark and a time stamp, and writes each line to
 * the LogMemo mirror and to the registered visible memo. logSink is a QPointer: it turns null when
 * the memo is destroyed, and writing to the memo then stops.
 */
#include "foundation/services/runlog.h"
#include "foundation/state/globals.h"
#include "platform/application.h"
#include "platform/clock.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {
QPointer<QPlainTextEdit> logSink;
} // namespace

void sg_SetLogSink(QPlainTextEdit *memo) { logSink = memo; }

QString sg_FormatLogLine(const QString &Text, int Level, int Direction) {
    QString marks;
    switch (Level) {
    case lmtInformation: marks = QStringLiteral(" "); break;
    case lmtWarning: marks = QStringLiteral("? "); break;
    case lmtError: marks = QStringLiteral("! "); break;
    // An unknown level or direction adds no mark.
    default: break;
    }
    switch (Direction) {
    case ldNone: marks += QStringLiteral(" "); break;
    case ldIn: marks += QStringLiteral("<- "); break;
    case ldOut: marks += QStringLiteral("-> "); break;
    default: break;
    }
    const QDateTime now = platform::LocalNow();
    // The last five characters of the date in the program's format: mm/dd.
    const QString date = now.date().toString(QStringLiteral("yyyy/MM/dd")).right(5);
    // Example: a warning coming in gives "? <- [mm/dd-hh:mm:ss]  text". An information line with
    // no direction starts with two blanks.
    return marks + QLatin1Char('[') + date + QLatin1Char('-') + now.time().toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral("]  ") + Text;
}

void AddLogLine(const QString &Text, int Level, int Direction) {
    const QString line = sg_FormatLogLine(Text, Level, Direction);
    if (LogMemo)
        LogMemo->Add(line);
    if (logSink)
        logSink->appendPlainText(line);
    // Lets the message queue run, so lines appear while long work is still going on.
    platform::ProcessMessages();
}

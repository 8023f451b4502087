#pragma once
// The running log: one formatted line per step of the server's work, written
// to the hidden mirror LogMemo and to the main window's log memo.
#include <QString>

class QPlainTextEdit;

enum TLogMessageType { lmtInformation = 0, lmtWarning = 1, lmtError = 2 };
enum TLogDirection { ldNone = 0, ldIn = 1, ldOut = 2 };

// The line as written: level mark, direction mark, "[mm/dd-hh:nn:ss]  ", text.
QString sg_FormatLogLine(const QString &Text, int Level, int Direction);
// Appends the line to both sinks, then lets the message queue run.
void AddLogLine(const QString &Text, int Level = lmtInformation, int Direction = ldNone);
// The visible sink: the main window registers its memo at creation.
void sg_SetLogSink(QPlainTextEdit *memo);

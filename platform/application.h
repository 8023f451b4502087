#pragma once
// Application-level services that the form library gives a program: the
// program file's path, the title, the message dialog, the default error box
// around event handlers, message processing and the terminate request.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Path of the running program file. Tests point it at a folder of their own.
QString ProgramFilePath();
void SetProgramFilePath(const QString &path);

// The program's command line (the program file first). Tests set their own.
QStringList CommandLine();
void SetCommandLine(const QStringList &arguments);

QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

// The modal message dialog with the error icon and one OK button.
void ShowErrorDialog(const QString &text);

// Runs an event handler; an error it lets escape is shown in the default
// error box (the error's text, modal) and ends that handler only.
void RunEventHandler(const std::function<void()> &handler);

// The machine's date separator, short date and time formats. The program
// itself always writes and reads dates as "yyyy/mm/dd" and times as
// "hh:mm:ss"; the formats given are kept as the program's settings, and the
// user's desktop settings are left alone.
void SetRegionalFormats(const QString &dateSeparator, const QString &shortDate, const QString &timeFormat);
QString ShortDateFormat();

// Lets the window's message queue run once.
void ProcessMessages();

// The terminate request: the code that is running goes on to its end, and the
// program ends when control returns to the main message loop.
void TerminateApplication();
bool TerminateRequested();

} // namespace platform

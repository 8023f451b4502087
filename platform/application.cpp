#include "platform/application.h"
#include "platform/errors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <optional>

namespace platform {
namespace {
QString programFileOverride;
bool terminateRequested = false;
} // namespace

QString ProgramFilePath() {
    if (!programFileOverride.isEmpty())
        return programFileOverride;
    return QCoreApplication::applicationFilePath();
}

void SetProgramFilePath(const QString &path) { programFileOverride = path; }

namespace {
std::optional<QStringList> commandLineOverride;
} // namespace

QStringList CommandLine() {
    return commandLineOverride ? *commandLineOverride : QCoreApplication::arguments();
}

void SetCommandLine(const QStringList &arguments) { commandLineOverride = arguments; }

namespace {
// Kept apart from Qt's display name, which Qt would add to every window title.
QString applicationTitle;
} // namespace

QString ApplicationTitle() { return applicationTitle; }
void SetApplicationTitle(const QString &title) { applicationTitle = title; }

void ShowErrorDialog(const QString &text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
    box.exec();
}

void RunEventHandler(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const EOrvError &e) {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(), e.Message(), QMessageBox::Ok);
        box.exec();
    } catch (const std::exception &e) {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(), QString::fromUtf8(e.what()),
                        QMessageBox::Ok);
        box.exec();
    }
}

namespace {
QString shortDateFormat = QStringLiteral("yyyy/MM/dd");
} // namespace

void SetRegionalFormats(const QString &, const QString &shortDate, const QString &) { shortDateFormat = shortDate; }

QString ShortDateFormat() { return shortDateFormat; }

void ProcessMessages() { QCoreApplication::processEvents(); }

void TerminateApplication() {
    terminateRequested = true;
    // Every running event loop is told to end: a modal box closes at once, and
    // the main loop returns once the interrupted code has run to its end.
    QCoreApplication::exit(0);
}

bool TerminateRequested() { return terminateRequested; }

} // namespace platform

/*
 * Shows the modal error box and the security-access box, both centred on the primary screen. For
 * an error number that starts with "&", sg_ShowError first asks sg_GetErrorMessage for the table's
 * text. That lookup fills the shared LastError and LastErrorComment, which sg_ShowError reads and
 * then clears. A failed lookup shows its own box with number "999999" and raises the error again.
 * "999999" does not start with "&", so that inner box does no lookup of its own.
 */
#include "foundation/services/errorbox.h"
#include "foundation/data/datamodules.h"
#include "foundation/dialogs/cmn001.h"
#include "foundation/dialogs/cmn008.h"
#include "foundation/services/sqltext.h"
#include "foundation/state/globals.h"
#include "platform/application.h"
#include "platform/errors.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>

namespace {

// The text without leading and trailing blanks and control characters.
QString TrimBlanks(const QString &s) {
    qsizetype from = 0;
    qsizetype to = s.size();
    // Codes up to 32 count as blank. The two loops meet on an all-blank text, which gives an empty
    // result.
    while (from < to && s.at(from).unicode() <= ' ')
        ++from;
    while (to > from && s.at(to - 1).unicode() <= ' ')
        --to;
    return s.mid(from, to - from);
}

// Strict integer conversion: an optional sign and decimal digits, the whole
// text, within the range of an Integer. Anything else raises EConvertError.
int StrictToInt(const QString &text) {
    bool ok = false;
    int value = 0;
    qsizetype i = 0;
    // An optional sign is skipped. "+" alone, an empty text and "12a" all leave digits false.
    // toInt sets ok false on overflow. All of these raise; "-42" gives -42.
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    bool digits = i < text.size();
    for (qsizetype j = i; j < text.size(); ++j)
        if (text.at(j) < QLatin1Char('0') || text.at(j) > QLatin1Char('9'))
            digits = false;
    if (digits)
        value = text.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int PrimaryScreenWidth() {
    QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is 0, and centring then gives a negative coordinate, because
    // it works out (0 - form) / 2.
    return screen ? screen->size().width() : 0;
}

int PrimaryScreenHeight() {
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : 0;
}

} // namespace

void sg_ShowError(const QString &ErrorNo, const QString &Message, const QString &Program,
                  const QString &Routine) {
    sg_ClearReturns(QString());

    QString shown = Message;
    // For "&123" the number 123 is looked up. When no row is found, the Message that was passed in
    // is shown.
    if (ErrorNo.startsWith(QLatin1Char('&'))) {
        if (sg_GetErrorMessage(StrictToInt(ErrorNo.mid(1))))
            shown = LastError;
    }

    auto frm = std::make_unique<TfrmCMN001>();
    frm->xErrorNo = ErrorNo;
    frm->xMessage = QStringLiteral("\r") + shown;
    frm->xComment = QStringLiteral("\r") + LastErrorComment;
    frm->xRoutine = Routine;
    frm->xPrgName = Program;
    frm->xVersion = EXEVersion;
    frm->xLogMsg.clear();
    // ExtraLogMsg is shown once and then emptied. Text that is only blanks is neither shown nor
    // emptied.
    if (!TrimBlanks(ExtraLogMsg).isEmpty()) {
        frm->xLogMsg = ExtraLogMsg;
        ExtraLogMsg.clear();
    }
    // With no comment, the suggestions panel is hidden and the box is given a fixed height of 320.
    if (TrimBlanks(LastErrorComment).isEmpty()) {
        frm->pnlComments->hide();
        frm->setFixedHeight(320);
    }

    frm->exec();
    // The form is freed as soon as the box closes, before the shared error texts are cleared.
    frm.reset();

    LastError.clear();
    LastErrorComment.clear();
    platform::ProcessMessages();
}

// Both texts are cleared first, so a miss returns false and leaves them empty.
bool sg_GetErrorMessage(int ErrorNo) {
    LastError.clear();
    LastErrorComment.clear();

    TDBQuery query(cData->OrvantaCommon);
    query.SetOption(QStringLiteral("CursorType"), QStringLiteral("ctDefaultResultSet"));
    query.SetOption(QStringLiteral("FetchAll"), QStringLiteral("True"));
    query.SQL << QStringLiteral("SELECT [ErrorNo], [Message], [Comment] ")
              << QStringLiteral(" FROM vcErrorMessages WITH (NOLOCK) ")
              << QStringLiteral(" WHERE [Suite] = ") + sg_QuotedStr(SuiteCode)
              << QStringLiteral(" AND [ErrorNo] = ") + sg_QuotedStr(QString::number(ErrorNo));
    try {
        query.Open();
        if (query.Eof()) {
            // The query is closed explicitly only on a miss; on a hit it is destroyed when it goes
            // out of scope.
            query.Close();
            return false;
        }
        LastError = query.FieldByName(QStringLiteral("Message")).AsString();
        LastErrorComment = query.FieldByName(QStringLiteral("Comment")).AsString();
        return true;
    } catch (const EDatabaseError &e) {
        sg_ShowError(QStringLiteral("999999"),
                     QStringLiteral("SQL Error on Table: vcErrorMessages :-\r") + e.Message(),
                     QueryUnitName, QString());
        throw;
    }
}

void sg_ShowSecurityAccess(const QString &ErrorNo, const QString &Program, const QString &Routine,
                           int LeftOffset) {
    auto frm = std::make_unique<TfrmCMN008>();
    frm->xErrorNo = ErrorNo;
    frm->xPrgName = Program;
    frm->xRoutine = Routine;
    // The window is made first, so that its frame counts in its outer size.
    frm->winId();
    const int top = sg_CentreTop(frm.get(), 0);
    const int left = sg_CentreLeft(frm.get(), LeftOffset);
    frm->move(left, top);
    frm->exec();
    // The close handler asks for the form to be freed: it is, here, once.
}

int sg_CentreCoord(int ScreenSize, int FormSize, int Offset) {
    // Example: screen 1920, form 600 and Offset 2 give 1320 / 2 + 20 = 680. An Offset of zero or
    // below adds nothing.
    int coord = (ScreenSize - FormSize) / 2;
    if (Offset > 0)
        coord += Offset * 10;
    return coord;
}

int sg_CentreTop(QWidget *Form, int Offset) {
    return sg_CentreCoord(PrimaryScreenHeight(), Form->frameGeometry().height(), Offset);
}

int sg_CentreLeft(QWidget *Form, int Offset) {
    return sg_CentreCoord(PrimaryScreenWidth(), Form->frameGeometry().width(), Offset);
}
